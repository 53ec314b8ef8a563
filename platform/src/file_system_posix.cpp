/*
 * Answers questions about paths and does small file operations through POSIX calls, reporting
 * trouble by return value and, where the caller asks, by a text or flag.
 */
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"

PathKind pathKind(const std::string& path, std::string* why) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        // The empty path is tested first because stat did not run for it and errno would be stale.
        if (why != nullptr)
            *why = path.empty() || errno == ENOENT ? "no such file" : std::strerror(errno);
        return PathKindMissing;
    }
    if (S_ISDIR(info.st_mode)) return PathKindDirectory;
    return S_ISREG(info.st_mode) ? PathKindFile : PathKindOther;
}

bool nameTaken(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as taken although pathKind
    // reports it missing.
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool canOpenForReading(const std::string& path, std::string* why) {
    // Non-blocking, so that a FIFO of that name is not waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (why != nullptr) *why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

std::string createPrivateFile(const std::string& directory, const std::string& prefix) {
    std::string pattern = directory + "/" + prefix + "XXXXXX";
    // mkstemp fills in the X's in place and creates the file, so pattern then holds the real name.
    // The empty file stays for the caller to remove.
    const int fd = ::mkstemp(pattern.data());  // 0600
    if (fd < 0) return {};
    ::close(fd);
    return pattern;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool makeDirectory(const std::string& path, bool* parentMissing) {
    const bool made = ::mkdir(path.c_str(), 0777) == 0;
    // errno means something only when mkdir has failed, hence the test of made first.
    if (parentMissing != nullptr) *parentMissing = !made && errno == ENOENT;
    return made;
}
#endif
