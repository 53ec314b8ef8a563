#include "source_args.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "usage_error.h"

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

void requireReadableFile(const std::string& path) {
    if (path.empty()) throw UsageError("empty file name");
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw UsageError(path + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno)));
    }
    if (S_ISDIR(info.st_mode)) throw UsageError(path + ": is a directory, not a data file");
    if (!S_ISREG(info.st_mode)) throw UsageError(path + ": not a regular file");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError(path + ": cannot be read: " + std::strerror(errno));
    ::close(fd);
}

SourceArgument parseSourceArgument(const std::string& argument) {
    SourceArgument source{argument, std::nullopt};
    std::string::size_type colon = argument.rfind(':');
    if (!exists(argument) && colon != std::string::npos) {
        source.path = argument.substr(0, colon);
        source.sweepList = argument.substr(colon + 1);
    }
    requireReadableFile(source.path);
    return source;
}
