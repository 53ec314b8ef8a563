// OsFile on POSIX descriptors.
#include "os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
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
        ahead = std::move(other.ahead);
        aheadAt = other.aheadAt;
        aheadSize = std::exchange(other.aheadSize, 0);
        sequentialEnd = std::exchange(other.sequentialEnd, -1);
        advisedSequential = std::exchange(other.advisedSequential, false);
        behind = std::move(other.behind);
        behindEnds = std::move(other.behindEnds);
        behindCapacity = std::exchange(other.behindCapacity, 0);
        behindAt = std::exchange(other.behindAt, -1);
        other.behind.clear();
        other.behindEnds.clear();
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
    // Records appended and not yet written reach the file as far as they can.
    int result = flushAppends();
    behind.clear();
    behind.shrink_to_fit();
    behindEnds.clear();
    behindEnds.shrink_to_fit();
    behindCapacity = 0;
    behindAt = -1;
    ahead.clear();
    ahead.shrink_to_fit();
    aheadSize = 0;
    sequentialEnd = -1;
    advisedSequential = false;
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
std::size_t writeAll(Call call, const char* path, std::size_t byteCount, int& error,
                     bool checked = true) {
    WriteVerdict verdict = checked ? checkWriteFault(path, byteCount) : WriteVerdict{};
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
    if (verdict.fail) error = verdict.error;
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
    if (!flushAppends()) return 0;
    int error = 0;
    std::size_t done = 0;
    const ReadVerdict fault = checkReadFault(osPath);
    if (fault.error > 0) {
        error = fault.error;
    } else {
        char* out = static_cast<char*>(buffer);
        done = readAll([&](std::size_t at, std::size_t n) { return ::read(handle, out + at, n); },
                       fault.fail() ? byteCount / 2 : byteCount, error);
    }
    return finishRead(*this, error, done, byteCount, bytesRead);
}

int OsFile::readAt(std::int64_t position, void* buffer, std::size_t byteCount,
                   std::size_t* bytesRead) {
    if (!flushAppends()) return 0;
    int error = 0;
    std::size_t done = 0;
    if (position < 0) {
        error = EINVAL;
    } else if (const ReadVerdict fault = checkReadFault(osPath); fault.error > 0) {
        error = fault.error;
    } else {
        char* out = static_cast<char*>(buffer);
        done = readAll(
            [&](std::size_t at, std::size_t n) {
                return ::pread(handle, out + at, n, static_cast<off_t>(position + at));
            },
            fault.fail() ? byteCount / 2 : byteCount, error);
    }
    return finishRead(*this, error, done, byteCount, bytesRead);
}

int OsFile::write(const void* buffer, std::size_t byteCount, std::size_t* bytesWritten) {
    if (!flushAppends()) return 0;
    aheadSize = 0;
    behindAt = -1;
    int error = 0;
    const char* in = static_cast<const char*>(buffer);
    std::size_t done =
        writeAll([&](std::size_t at, std::size_t n) { return ::write(handle, in + at, n); }, osPath,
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
    if (!flushAppends()) return 0;
    aheadSize = 0;
    behindAt = -1;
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
    if (!flushAppends()) return 0;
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
    if (!flushAppends()) return 0;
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
    aheadSize = 0;
    behindAt = -1;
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

namespace {

// Kept in the processor's cache with a source's and an output's buffers beside it: windows of
// a megabyte made reads dearer. Under a hypervisor a system call costs microseconds, so pieces of
// 50 KB read on their own cost more than copying them once more from a window.
constexpr std::size_t kReadAheadBytes = std::size_t{256} << 10;
// Larger reads go straight to the caller: a system call costs less than copying them twice.
constexpr std::size_t kDirectReadBytes = std::size_t{128} << 10;
constexpr std::size_t kDirectAppendBytes = std::size_t{128} << 10;

}  // namespace

int OsFile::readAhead(std::int64_t position, void* buffer, std::size_t byteCount) {
    if (!flushAppends()) return 0;
    if (position < 0) return finishRead(*this, EINVAL, 0, byteCount, nullptr);
    auto* out = static_cast<unsigned char*>(buffer);
    if (const ReadVerdict fault = checkReadFault(osPath); fault.fail()) {
        if (fault.error > 0) return finishRead(*this, fault.error, 0, byteCount, nullptr);
        int error = 0;
        std::size_t done = readAll(
            [&](std::size_t at, std::size_t n) {
                return ::pread(handle, out + at, n, static_cast<off_t>(position + at));
            },
            byteCount / 2, error);
        return finishRead(*this, error, done, byteCount, nullptr);
    }
    const bool sequential = position == sequentialEnd;
    sequentialEnd = position + static_cast<std::int64_t>(byteCount);
    if (sequential && !advisedSequential) {
        // The system's own read-ahead grows for a file read front to back. Only a hint.
        ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
        advisedSequential = true;
    }
    if (position >= aheadAt &&
        static_cast<std::uint64_t>(position - aheadAt) + byteCount <= aheadSize) {
        if (byteCount > 0) std::memcpy(out, ahead.data() + (position - aheadAt), byteCount);
        return 1;
    }
    int error = 0;
    if (!sequential || byteCount >= kDirectReadBytes) {
        std::size_t done = readAll(
            [&](std::size_t at, std::size_t n) {
                return ::pread(handle, out + at, n, static_cast<off_t>(position + at));
            },
            byteCount, error);
        return finishRead(*this, error, done, byteCount, nullptr);
    }
    if (ahead.size() < kReadAheadBytes) {
        try {
            ahead.resize(kReadAheadBytes);
        } catch (const std::bad_alloc&) {
            ahead.clear();
            sequentialEnd = -1;
            return readAt(position, buffer, byteCount);
        }
    }
    aheadSize = 0;
    std::size_t done = readAll(
        [&](std::size_t at, std::size_t n) {
            return ::pread(handle, ahead.data() + at, n, static_cast<off_t>(position + at));
        },
        ahead.size(), error);
    // An error past the bytes asked for is not this read's concern; the window stops before it.
    if (done >= byteCount) error = 0;
    aheadAt = position;
    aheadSize = error == 0 ? done : 0;
    std::size_t copied = std::min(done, byteCount);
    if (copied > 0) std::memcpy(out, ahead.data(), copied);
    return finishRead(*this, error, copied, byteCount, nullptr);
}

int OsFile::setWriteBehind(std::size_t capacity) {
    if (!flushAppends()) return 0;
    behindCapacity = capacity;
    if (capacity == 0) {
        behind.clear();
        behind.shrink_to_fit();
        behindEnds.clear();
        behindEnds.shrink_to_fit();
    }
    return 1;
}

int OsFile::appendUnit(const void* buffer, std::size_t byteCount, std::int64_t* start) {
    if (behindAt < 0) {
        off_t end = ::lseek(handle, 0, SEEK_END);
        if (end < 0) {
            lastOsError = osError(errno);
            return 0;
        }
        behindAt = end;
    }
    aheadSize = 0;
    const bool direct = byteCount > behindCapacity || byteCount >= kDirectAppendBytes;
    const bool fits = !direct && behind.size() + byteCount <= behindCapacity;
    // Pending records go first, also before a record written directly.
    if (!fits && !flushAppends()) return 0;
    const std::int64_t at = behindAt + static_cast<std::int64_t>(behind.size());
    if (start != nullptr) *start = at;
    if (byteCount == 0) return 1;
    if (direct) {
        // Too large to be worth gathering: written at once, and cut back when it fails.
        std::size_t written = 0;
        int error = 0;
        const char* in = static_cast<const char*>(buffer);
        written = writeAll(
            [&](std::size_t done, std::size_t n) {
                return ::pwrite(handle, in + done, n, static_cast<off_t>(at + done));
            },
            osPath, byteCount, error);
        if (error != 0) {
            lastOsError = osError(error);
            if (written > 0) {
                while (::ftruncate(handle, static_cast<off_t>(at)) != 0 && errno == EINTR) {
                }
            }
            return 0;
        }
        ::lseek(handle, static_cast<off_t>(at + byteCount), SEEK_SET);
        behindAt = at + static_cast<std::int64_t>(byteCount);
        return 1;
    }
    try {
        behind.insert(behind.end(), static_cast<const unsigned char*>(buffer),
                      static_cast<const unsigned char*>(buffer) + byteCount);
        behindEnds.push_back(behind.size());
    } catch (const std::bad_alloc&) {
        behind.resize(at - behindAt);
        lastOsError = ENOMEM;
        return 0;
    }
    return 1;
}

int OsFile::flushAppends() {
    if (behind.empty()) return 1;
    // One fault verdict per record, as if each were written by itself.
    std::size_t limit = behind.size();
    int failure = 0;
    std::size_t begin = 0;
    for (std::size_t end : behindEnds) {
        WriteVerdict verdict = checkWriteFault(osPath, end - begin);
        if (verdict.fail) {
            limit = begin + verdict.bytesAllowed;
            failure = verdict.error;
            break;
        }
        begin = end;
    }
    int error = 0;
    std::size_t written = 0;
    const std::int64_t at = behindAt;
    if (::lseek(handle, static_cast<off_t>(at), SEEK_SET) < 0) {
        error = errno;
    } else {
        const unsigned char* in = behind.data();
        written =
            writeAll([&](std::size_t done, std::size_t n) { return ::write(handle, in + done, n); },
                     osPath, limit, error, false);
        if (error == 0) error = failure;
    }
    if (error == 0) {
        behindAt = at + static_cast<std::int64_t>(written);
        behind.clear();
        behindEnds.clear();
        return 1;
    }
    // Whole records stay in the file; a partial one is cut off and waits with the rest.
    std::size_t kept = 0;
    std::size_t whole = 0;
    while (whole < behindEnds.size() && behindEnds[whole] <= written) kept = behindEnds[whole++];
    if (written > kept) {
        while (::ftruncate(handle, static_cast<off_t>(at + kept)) != 0 && errno == EINTR) {
        }
    }
    ::lseek(handle, static_cast<off_t>(at + kept), SEEK_SET);
    behind.erase(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(kept));
    behindEnds.erase(behindEnds.begin(), behindEnds.begin() + static_cast<std::ptrdiff_t>(whole));
    for (std::size_t& end : behindEnds) end -= kept;
    behindAt = at + static_cast<std::int64_t>(kept);
    lastOsError = osError(error);
    return 0;
}

int OsFile::cutAppendsBack(std::int64_t end) {
    aheadSize = 0;
    if (behindAt >= 0 && end >= behindAt) {
        auto keep = static_cast<std::size_t>(end - behindAt);
        if (keep <= behind.size()) {
            behind.resize(keep);
            while (!behindEnds.empty() && behindEnds.back() > keep) behindEnds.pop_back();
            return 1;
        }
    }
    behind.clear();
    behindEnds.clear();
    behindAt = -1;
    if (!seek(end, OsSeekBegin)) return 0;
    return truncate();
}

namespace {

// The read and write path of a copy: pieces as large as the read-ahead window.
constexpr std::size_t kCopyPieceBytes = kReadAheadBytes;

}  // namespace

std::size_t OsFile::copyFrom(OsFile& source, std::int64_t from, std::int64_t to,
                             std::size_t byteCount, CopyFailure& failure) {
    failure = CopyFailure{};
    aheadSize = 0;
    std::size_t done = 0;
    if (from < 0 || to < 0) {
        failure = {from < 0, EINVAL};
        return 0;
    }
    bool direct = !fileCopyRefused();
    while (direct && done < byteCount) {
        loff_t in = from + static_cast<loff_t>(done);
        loff_t out = to + static_cast<loff_t>(done);
        const ssize_t n = ::copy_file_range(source.handle, &in, handle, &out, byteCount - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Refused (copyRefused), failed, or the source ended: either way the read and write
            // path below finishes the copy or says which side it cannot get past.
            direct = false;
        }
    }
    if (done == byteCount) return done;

    std::vector<unsigned char> piece;
    try {
        piece.resize(std::min(byteCount - done, kCopyPieceBytes));
    } catch (const std::bad_alloc&) {
        failure = {false, ENOMEM};
        return done;
    }
    while (done < byteCount) {
        const std::size_t want = std::min(byteCount - done, piece.size());
        int error = 0;
        const std::size_t got = readAll(
            [&](std::size_t at, std::size_t n) {
                return ::pread(source.handle, piece.data() + at, n,
                               static_cast<off_t>(from + static_cast<std::int64_t>(done + at)));
            },
            want, error);
        if (got > 0) {
            int writeError = 0;
            const std::size_t put = writeAll(
                [&](std::size_t at, std::size_t n) {
                    return ::pwrite(handle, piece.data() + at, n,
                                    static_cast<off_t>(to + static_cast<std::int64_t>(done + at)));
                },
                osPath, got, writeError, false);
            done += put;
            if (writeError != 0) {
                failure = {false, osError(writeError)};
                return done;
            }
        }
        if (got < want) {
            failure = {true, error != 0 ? osError(error) : kOsErrorEndOfFile};
            return done;
        }
    }
    return done;
}
