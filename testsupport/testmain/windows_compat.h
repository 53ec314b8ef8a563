#pragma once
// The handful of POSIX calls the tests use to set up files and the environment, on Windows
// (given to every test file of the Windows build by the compiler's -include).
#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// TMPDIR, which the tests set to move the temporary directory, moves Windows' one as well.
inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name) != nullptr) return 0;
    if (std::strcmp(name, "TMPDIR") == 0) {
        _putenv_s("TMP", value);
        _putenv_s("TEMP", value);
    }
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

inline int mkdir(const char* path, int) { return _mkdir(path); }

// Tests that take a file's read or write permission away skip themselves for root, whom mode
// bits do not stop; on Windows they do not stop anyone either.
inline int geteuid() { return 0; }

inline char* mkdtemp(char* pattern) {
    const std::size_t n = std::strlen(pattern);
    if (n < 6) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::memcpy(pattern + n - 6, "XXXXXX", 6);
        if (_mktemp_s(pattern, n + 1) != 0) return nullptr;
        if (_mkdir(pattern) == 0) return pattern;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

// No FIFOs: the name stays free, and opening it fails as for a missing file.
inline int mkfifo(const char*, int) {
    errno = ENOSYS;
    return -1;
}

inline long pwrite(int fd, const void* buffer, std::size_t count, long long offset) {
    if (_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    return _write(fd, buffer, static_cast<unsigned>(count));
}

inline int ftruncate(int fd, long long size) { return _chsize_s(fd, size) == 0 ? 0 : -1; }
#endif
