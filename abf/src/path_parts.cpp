/*
 * Splits and joins paths as text, without touching the file system. The directory and name parts
 * are both cut at the last separator, or after the drive when there is none. On Windows both
 * slashes separate and a leading drive such as "C:" counts; elsewhere the drive length is 0.
 */
#include "abf/path_parts.h"

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr std::string_view kSeparators = "\\/";
#else
constexpr char kSeparator = '/';
constexpr std::string_view kSeparators = "/";
#endif

std::size_t lastSeparator(std::string_view path) { return path.find_last_of(kSeparators); }

// "C:" at the start of a Windows path: the drive, which a name may follow without a separator.
std::size_t driveLength(std::string_view path) {
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return 2;
#endif
    static_cast<void>(path);
    return 0;
}

}  // namespace

bool isPathSeparator(char c) { return kSeparators.find(c) != std::string_view::npos; }

bool isAbsolutePath(std::string_view path) {
    const std::size_t drive = driveLength(path);
    // "C:\data" is absolute, but "C:data" is not: its character after the drive is no separator.
    return path.size() > drive && isPathSeparator(path[drive]);
}

std::size_t fileNameOffset(std::string_view path) {
    const std::size_t slash = lastSeparator(path);
    return slash == std::string_view::npos ? driveLength(path) : slash + 1;
}

std::string_view fileNamePart(std::string_view path) { return path.substr(fileNameOffset(path)); }

std::string_view directoryPart(std::string_view path) {
    const std::size_t slash = lastSeparator(path);
    if (slash == std::string_view::npos) return path.substr(0, driveLength(path));
    const std::size_t drive = driveLength(path);
    // A root keeps its separator: "/abf" gives "/", not an empty string, which would mean no
    // directory.
    if (slash == drive) return path.substr(0, drive + 1);
    return path.substr(0, slash);
}

std::string joinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    // Follows a directory written only with forward slashes, so "C:/data" does not end up with
    // mixed separators.
    const char separator =
        path.find('/') != std::string::npos && path.find('\\') == std::string::npos ? '/'
                                                                                    : kSeparator;
    // A bare "C:" gets no separator, since "C:\x" would name the root instead of the drive's
    // current directory.
    if (!path.empty() && !isPathSeparator(path.back()) && path.size() != driveLength(path))
        path += separator;
    path += name;
    return path;
}
