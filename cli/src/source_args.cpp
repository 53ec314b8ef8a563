/*
 * Splits FILE[:LIST] arguments and checks that the file can be read, throwing UsageError with the
 * reason otherwise.
 */
#include "source_args.h"

#include "platform/file_system.h"
#include "usage_error.h"

namespace {

bool exists(const std::string& path) { return pathKind(path) != PathKindMissing; }

}  // namespace

void requireReadableFile(const std::string& path) {
    if (path.empty()) throw UsageError("empty file name");
    std::string why;
    const PathKind kind = pathKind(path, &why);
    if (kind == PathKindMissing) throw UsageError(path + ": " + why);
    if (kind == PathKindDirectory) throw UsageError(path + ": is a directory, not a data file");
    if (kind != PathKindFile) throw UsageError(path + ": not a regular file");
    // Being a regular file does not imply permission to read it, so opening is tested separately.
    if (!canOpenForReading(path, &why)) throw UsageError(path + ": cannot be read: " + why);
}

SourceArgument parseSourceArgument(const std::string& argument) {
    SourceArgument source{argument, std::nullopt};
    std::string::size_type colon = argument.rfind(':');
    // If no file is called "cell.abf:1-5", the path becomes "cell.abf" and the list "1-5".
    // "cell.abf:" yields an empty list, not an absent one.
    if (!exists(argument) && colon != std::string::npos) {
        source.path = argument.substr(0, colon);
        source.sweepList = argument.substr(colon + 1);
    }
    requireReadableFile(source.path);
    return source;
}
