// OsFile on POSIX descriptors.
#include "os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "io_faults.h"

namespace {

std::uint32_t osError(int error) {
    if (error == EMFILE || error == ENFILE) return kOsErrorNoHandles;
    return static_cast<std::uint32_t>(error);
}

void copyPath(char (&destination)[kMaxPath], const char* path) {
    std::size_t n = path != nullptr ? std::strlen(path) : 0;
    if (n > kMaxPath - 1) n = kMaxPath - 1;
    if (n > 0) std::memcpy(destination, path, n);
    destination[n] = '\0';
}

std::string tempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string result = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

// Opens a fresh 0600 file in the temporary directory; the template keeps its final name.
int createTemp(const char* prefix, std::string& name) {
    name = tempDirectory() + "/" + (prefix != nullptr ? prefix : "") + "XXXXXX";
    if (name.size() > kMaxPath - 1) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return ::mkostemp(name.data(), O_CLOEXEC);
}

}  // namespace

OsFile::~OsFile() { close(); }

OsFile::OsFile(OsFile&& other) noexcept { *this = std::move(other); }

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        close();
        std::memcpy(osPath, other.osPath, sizeof osPath);
        handle = std::exchange(other.handle, kInvalidHandle);
        lastOsError = other.lastOsError;
        owned = std::exchange(other.owned, false);
        other.osPath[0] = '\0';
    }
    return *this;
}

int OsFile::open(const char* path, bool forReading, std::uint32_t attributes) {
    if (path == nullptr || *path == '\0') {
        lastOsError = ENOENT;
        return 0;
    }
    // Non-blocking so that a FIFO or device named as a data file cannot hang the open; anything
    // but a regular file is refused below.
    close();
    int flags = (forReading ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC)) | O_CLOEXEC | O_NONBLOCK;
    mode_t mode = (attributes & OsAttrDeleteOnClose) != 0 ? 0600 : 0666;
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lastOsError = osError(errno);
        return 0;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        lastOsError = osError(errno);
        ::close(fd);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        lastOsError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if ((attributes & OsAttrDeleteOnClose) != 0) ::unlink(path);
    handle = fd;
    owned = true;
    copyPath(osPath, path);
    return 1;
}

int OsFile::openTemporary(const char* prefix) {
    close();
    // An unnamed file where the system offers one: it never appears in the directory at all.
    std::string dir = tempDirectory();
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    std::string name = dir + "/" + (prefix != nullptr ? prefix : "");
    if (fd < 0) {
        fd = createTemp(prefix, name);
        if (fd < 0) {
            lastOsError = osError(errno);
            return 0;
        }
        ::unlink(name.c_str());
    }
    handle = fd;
    owned = true;
    copyPath(osPath, name.c_str());
    return 1;
}

int makeTempPath(const char* prefix, char* pathOut) {
    std::string name;
    int fd = createTemp(prefix, name);
    if (fd < 0) return 0;
    ::close(fd);
    std::memcpy(pathOut, name.c_str(), name.size() + 1);
    return 1;
}

int OsFile::close() {
    int result = 1;
    if (handle != kInvalidHandle && owned && ::close(handle) != 0 && errno != EINTR) {
        lastOsError = osError(errno);
        result = 0;
    }
    handle = kInvalidHandle;
    owned = false;
    osPath[0] = '\0';
    return result;
}

void OsFile::attach(int borrowedHandle) {
    close();
    handle = borrowedHandle;
    owned = false;
}

void OsFile::attach(const OsFile& owner) {
    attach(owner.handle);
    std::memcpy(osPath, owner.osPath, sizeof osPath);
}

void OsFile::detach() {
    handle = kInvalidHandle;
    owned = false;
    osPath[0] = '\0';
}

namespace {

// One loop for read and pread: keeps going until everything arrived, the end of the file, or an
// error. Returns the bytes read and the errno of a failure (0 for none).
template <typename Call>
std::size_t readAll(Call call, std::size_t byteCount, int& error) {
    std::size_t done = 0;
    error = 0;
    while (done < byteCount) {
        ssize_t n = call(done, byteCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

template <typename Call>
std::size_t writeAll(Call call, const char* path, std::size_t byteCount, int& error) {
    WriteVerdict verdict = checkWriteFault(path, byteCount);
    std::size_t limit = verdict.fail ? verdict.bytesAllowed : byteCount;
    std::size_t done = 0;
    error = 0;
    while (done < limit) {
        ssize_t n = call(done, limit - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return done;
        }
        if (n == 0) {
            error = ENOSPC;
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    if (verdict.fail) error = ENOSPC;
    return done;
}

}  // namespace

namespace {

// Records how a read ended: an OS error, or a short read as end of file.
int finishRead(OsFile& file, int error, std::size_t done, std::size_t byteCount,
               std::size_t* bytesRead) {
    if (bytesRead != nullptr) *bytesRead = done;
    if (error != 0) {
        file.lastOsError = osError(error);
        return 0;
    }
    if (done < byteCount) {
        file.lastOsError = kOsErrorEndOfFile;
        return 0;
    }
    return 1;
}

}  // namespace

int OsFile::read(void* buffer, std::size_t byteCount, std::size_t* bytesRead) {
    int error = 0;
    std::size_t done = 0;
    if (checkReadFault(osPath)) {
        error = EIO;
    } else {
        char* out = static_cast<char*>(buffer);
        done = readAll([&](std::size_t at, std::size_t n) { return ::read(handle, out + at, n); },
                       byteCount, error);
    }
    return finishRead(*this, error, done, byteCount, bytesRead);
}

int OsFile::readAt(std::int64_t position, void* buffer, std::size_t byteCount,
                   std::size_t* bytesRead) {
    int error = 0;
    std::size_t done = 0;
    if (position < 0) {
        error = EINVAL;
    } else if (checkReadFault(osPath)) {
        error = EIO;
    } else {
        char* out = static_cast<char*>(buffer);
        done = readAll(
            [&](std::size_t at, std::size_t n) {
                return ::pread(handle, out + at, n, static_cast<off_t>(position + at));
            },
            byteCount, error);
    }
    return finishRead(*this, error, done, byteCount, bytesRead);
}

int OsFile::write(const void* buffer, std::size_t byteCount, std::size_t* bytesWritten) {
    int error = 0;
    const char* in = static_cast<const char*>(buffer);
    std::size_t done = writeAll(
        [&](std::size_t at, std::size_t n) { return ::write(handle, in + at, n); }, osPath,
        byteCount, error);
    if (bytesWritten != nullptr) *bytesWritten = done;
    if (error != 0) {
        lastOsError = osError(error);
        return 0;
    }
    return 1;
}

int OsFile::writeAt(std::int64_t position, const void* buffer, std::size_t byteCount,
                    std::size_t* bytesWritten) {
    int error = 0;
    std::size_t done = 0;
    if (position < 0) {
        error = EINVAL;
    } else {
        const char* in = static_cast<const char*>(buffer);
        done = writeAll(
            [&](std::size_t at, std::size_t n) {
                return ::pwrite(handle, in + at, n, static_cast<off_t>(position + at));
            },
            osPath, byteCount, error);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    if (error != 0) {
        lastOsError = osError(error);
        return 0;
    }
    return 1;
}

int OsFile::seek(std::int64_t offset, int origin, std::int64_t* newPosition) {
    int whence = origin == OsSeekCurrent ? SEEK_CUR : origin == OsSeekEnd ? SEEK_END : SEEK_SET;
    off_t result = ::lseek(handle, static_cast<off_t>(offset), whence);
    if (result < 0) {
        lastOsError = osError(errno);
        return 0;
    }
    if (newPosition != nullptr) *newPosition = result;
    return 1;
}

int OsFile::position(std::int64_t* positionOut) { return seek(0, OsSeekCurrent, positionOut); }

std::int64_t OsFile::fileSize() {
    struct stat st;
    if (::fstat(handle, &st) != 0) {
        lastOsError = osError(errno);
        return 0;
    }
    return st.st_size;
}

int OsFile::truncate() {
    std::int64_t here = 0;
    if (!position(&here)) return 0;
    int rc;
    do {
        rc = ::ftruncate(handle, static_cast<off_t>(here));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        lastOsError = osError(errno);
        return 0;
    }
    return 1;
}
