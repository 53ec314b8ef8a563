// The file layer's POSIX backend.
#ifndef _WIN32
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "os_system.h"

namespace {

// Running out of descriptors in this process (EMFILE) or in the whole system (ENFILE) becomes one
// shared code that callers can test on either platform. Other errno values pass through unchanged,
// and osErrorText reverses the mapping.
std::uint32_t osError(int error) {
    if (error == EMFILE || error == ENFILE) return kOsErrorNoHandles;
    return static_cast<std::uint32_t>(error);
}

int fd(OsHandle handle) { return static_cast<int>(handle); }

// Unset and empty TMPDIR both give "/tmp". Trailing slashes go, so "/var/tmp//" becomes
// "/var/tmp", but a lone "/" stays so that the result is never empty.
std::string tempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    std::string result = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

// Opens a fresh 0600 file in the temporary directory; the template keeps its final name.
int createTemp(const char* prefix, std::string& name) {
    // mkostemp needs the six X's at the very end and overwrites them in place, so `name` ends up
    // holding the real path: prefix "abf" starts as "/tmp/abfXXXXXX".
    name = tempDirectory() + "/" + (prefix != nullptr ? prefix : "") + "XXXXXX";
    return ::mkostemp(name.data(), O_CLOEXEC);
}

// Keeps calling until every byte is through, the end of the file, or an error.
template <typename Call>
std::uint32_t loop(Call call, std::size_t byteCount, std::size_t& done, bool writing) {
    // Cleared first and advanced per call, so after an error `done` still tells how many bytes
    // went through.
    done = 0;
    while (done < byteCount) {
        const ssize_t n = call(done, byteCount - done);
        if (n < 0) {
            // An interrupted call moved nothing, so the same range is tried again.
            if (errno == EINTR) continue;
            return osError(errno);
        }
        // Zero from a read is the end of the file: success with `done` short, which the caller has
        // to compare with its request. Zero from a write would repeat forever, so it is reported
        // as a full disk.
        if (n == 0) return writing ? ENOSPC : 0;
        // A short transfer is normal: with 10 bytes asked and 6 moved, the next call gets offset 6
        // and count 4.
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

namespace systemCalls {

std::uint32_t osOpen(const char* path, bool forReading, bool deleteOnClose, OsHandle& handle) {
    // Non-blocking so that a FIFO or device named as a data file cannot hang the open; anything
    // but a regular file is refused below.
    const int flags =
        (forReading ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC)) | O_CLOEXEC | O_NONBLOCK;
    // Used only when the open creates the file, and still reduced by the umask. A file meant to
    // vanish is kept private to its owner.
    const mode_t mode = deleteOnClose ? 0600 : 0666;
    int f;
    do {
        f = ::open(path, flags, mode);
    } while (f < 0 && errno == EINTR);
    if (f < 0) return osError(errno);
    struct stat st;
    // The descriptor is examined, not the path, so the check applies to the very file that was
    // opened.
    if (::fstat(f, &st) != 0) {
        // Taken before close, which may overwrite errno.
        const std::uint32_t error = osError(errno);
        ::close(f);
        return error;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(f);
        return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    ::fcntl(f, F_SETFL, ::fcntl(f, F_GETFL) & ~O_NONBLOCK);
    // The name goes at once while the data lives until the last descriptor closes, so nothing is
    // left behind even if the process dies. It follows the type check, so a refused device or FIFO
    // keeps its name.
    if (deleteOnClose) ::unlink(path);
    handle = f;
    return 0;
}

std::uint32_t osOpenTemporary(const char* prefix, OsHandle& handle, std::string& name) {
    // An unnamed file where the system offers one: it never appears in the directory at all.
    const std::string dir = tempDirectory();
    // O_TMPFILE takes the directory itself as its path. Any failure, such as a file system without
    // support, leads to the named fallback, whose error is the one reported.
    int f = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // For the unnamed file this is just a label, such as "/tmp/abf", with no file behind it. The
    // fallback replaces it with the generated name.
    name = dir + "/" + (prefix != nullptr ? prefix : "");
    if (f < 0) {
        f = createTemp(prefix, name);
        if (f < 0) return osError(errno);
        ::unlink(name.c_str());
    }
    handle = f;
    return 0;
}

// The empty file stays on disk after the close and so keeps the name taken until someone removes
// or replaces it.
std::uint32_t osMakeTempPath(const char* prefix, std::string& name) {
    const int f = createTemp(prefix, name);
    if (f < 0) return osError(errno);
    ::close(f);
    return 0;
}

std::uint32_t osClose(OsHandle handle) {
    // An interrupted close counts as done. Linux has already released the descriptor by then, and
    // a second close could hit one that another thread has just been given.
    if (::close(fd(handle)) != 0 && errno != EINTR) return osError(errno);
    return 0;
}

std::uint32_t osRead(OsHandle handle, void* buffer, std::size_t byteCount, std::size_t& done) {
    char* out = static_cast<char*>(buffer);
    // read advances the file offset by itself, so only the buffer address moves with `at`.
    return loop([&](std::size_t at, std::size_t n) { return ::read(fd(handle), out + at, n); },
                byteCount, done, false);
}

std::uint32_t osWrite(OsHandle handle, const void* buffer, std::size_t byteCount,
                      std::size_t& done) {
    const char* in = static_cast<const char*>(buffer);
    return loop([&](std::size_t at, std::size_t n) { return ::write(fd(handle), in + at, n); },
                byteCount, done, true);
}

std::uint32_t osReadAt(OsHandle handle, std::int64_t position, void* buffer, std::size_t byteCount,
                       std::size_t& done) {
    char* out = static_cast<char*>(buffer);
    return loop(
        [&](std::size_t at, std::size_t n) {
            // Here the file position must move along with the buffer: position 4096 with 1000
            // bytes done continues at 5096. The descriptor's own offset stays where it was.
            return ::pread(fd(handle), out + at, n, static_cast<off_t>(position + at));
        },
        byteCount, done, false);
}

std::uint32_t osWriteAt(OsHandle handle, std::int64_t position, const void* buffer,
                        std::size_t byteCount, std::size_t& done) {
    const char* in = static_cast<const char*>(buffer);
    return loop(
        [&](std::size_t at, std::size_t n) {
            return ::pwrite(fd(handle), in + at, n, static_cast<off_t>(position + at));
        },
        byteCount, done, true);
}

std::uint32_t osSeek(OsHandle handle, std::int64_t offset, int origin, std::int64_t& newPosition) {
    // 1 is relative to the current offset and 2 to the end; any other value counts from the start.
    const int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    const off_t result = ::lseek(fd(handle), static_cast<off_t>(offset), whence);
    if (result < 0) return osError(errno);
    newPosition = result;
    return 0;
}

std::uint32_t osSize(OsHandle handle, std::int64_t& size) {
    struct stat st;
    if (::fstat(fd(handle), &st) != 0) return osError(errno);
    size = st.st_size;
    return 0;
}

// An `end` beyond the current size extends the file with zeros. The file offset does not move in
// either direction.
std::uint32_t osTruncate(OsHandle handle, std::int64_t end) {
    int rc;
    do {
        rc = ::ftruncate(fd(handle), static_cast<off_t>(end));
    } while (rc != 0 && errno == EINTR);
    return rc != 0 ? osError(errno) : 0;
}

std::uint32_t osFlush(OsHandle handle) { return ::fsync(fd(handle)) != 0 ? osError(errno) : 0; }

std::uint32_t osFlushNamed(const char* path) {
    // Read access is enough for fsync here, and it lets the path be a directory as well as a file.
    const int d = ::open(path, O_RDONLY | O_CLOEXEC);
    if (d < 0) return osError(errno);
    const std::uint32_t error = ::fsync(d) != 0 ? osError(errno) : 0;
    ::close(d);
    return error;
}

// Starts writing the dirty pages of the range and does not wait for them. It is a hint whose
// result is dropped and gives no durability; osFlush is still needed for that.
void osStartWriteBack(OsHandle handle, std::int64_t offset, std::int64_t length) {
#ifdef __linux__
    ::sync_file_range(fd(handle), static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
    (void)offset;
    (void)length;
#endif
}

// A length of zero stands for everything up to the end of the file.
void osAdviseSequential(OsHandle handle) {
    ::posix_fadvise(fd(handle), 0, 0, POSIX_FADV_SEQUENTIAL);
}

// Reports no error: `done` tells the caller where its own reading and writing has to take over,
// and zero is a valid outcome.
void osCopyRange(OsHandle source, std::int64_t from, OsHandle target, std::int64_t to,
                 std::size_t byteCount, std::size_t& done) {
    done = 0;
    while (done < byteCount) {
        // Explicit offsets leave both descriptors' own offsets alone. They are rebuilt from `done`
        // on each pass, so an interrupted call repeats the same range: from 100 with 50 done gives
        // 150.
        loff_t in = from + static_cast<loff_t>(done);
        loff_t out = to + static_cast<loff_t>(done);
        const ssize_t n = ::copy_file_range(fd(source), &in, fd(target), &out, byteCount - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;  // refused, failed or the source ended: the caller reads and writes the rest
        }
    }
}

// Device and inode together identify a file; an inode number alone repeats across file systems. A
// failed fstat also gives false.
bool osSameFile(OsHandle a, OsHandle b) {
    struct stat sa, sb;
    return ::fstat(fd(a), &sa) == 0 && ::fstat(fd(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool osNameReadable(const char* path) {
    const int f = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return false;
    ::close(f);
    return true;
}

// stat follows symbolic links, so a link and its target count as the same file. A name that cannot
// be looked up matches nothing.
bool osSameNamedFile(const char* a, const char* b) {
    struct stat sa, sb;
    return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::uint32_t osCreateUnique(const char* prefix, std::string& name) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The process id separates processes running at once, and the address adds some variation
    // between calls. Uniqueness itself rests on O_EXCL below, not on this value.
    std::uint64_t seed = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^
                         reinterpret_cast<std::uintptr_t>(&name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Steps the seed so that each attempt gets a different name.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        name = prefix;
        // Each character takes its value from a different shift, 10, 15, 20 up to 35, modulo the
        // 36 digits. The lowest bits are skipped because they vary least in a multiply-and-add
        // sequence.
        for (int i = 0; i < 6; ++i) name += kDigits[(seed >> (10 + 5 * i)) % 36];
        // 0666 less the umask, as any new file of the user.
        const int f = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f >= 0) {
            ::close(f);
            return 0;
        }
        // Only a name collision is worth another attempt; a missing directory or denied access
        // would fail each time.
        if (errno != EEXIST) return osError(errno);
    }
    return EEXIST;
}

std::string osErrorText(std::uint32_t error) {
    if (error == 0) return {};
    // The layer's own codes are handled before strerror, which knows only errno values.
    if (error == kOsErrorNoHandles) return std::strerror(EMFILE);
    if (error == kOsErrorEndOfFile) return "Unexpected end of file";
    return std::strerror(static_cast<int>(error));
}

std::uint32_t osRemove(const char* path) { return ::unlink(path) != 0 ? osError(errno) : 0; }

std::uint32_t osReplace(const char* from, const char* to) {
    // rename swaps the name in one step, so a reader of `to` sees the old file or the new one.
    // Both paths must be on the same file system, otherwise it fails.
    if (::rename(from, to) != 0) return osError(errno);
    // The new name reaches the disk with the directory.
    const std::string target = to;
    const std::string::size_type slash = target.rfind('/');
    // "out/a" syncs "out", "/a" syncs "/", and a bare "a" syncs the current directory.
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : target.substr(0, slash);
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the rename has already happened, so a failure to open or sync the directory is
    // not reported as a failed replacement.
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return 0;
}

bool osNameTaken(const char* path) {
    struct stat st;
    // lstat looks at the link itself, so even a link whose target is gone counts as taken.
    return *path != '\0' && ::lstat(path, &st) == 0;
}

std::uint32_t osReplaceTarget(const char* path, std::string& target, bool& exists) {
    target = path;
    exists = false;
    struct stat st;
    // A missing name is a success: `exists` stays false and `target` is the path as given, ready
    // to be created.
    if (::lstat(path, &st) != 0) return errno == ENOENT ? 0 : osError(errno);
    exists = true;
    // Links are resolved so that a later rename replaces the file behind the link and leaves the
    // link in place. A link with no target fails here, with `exists` already true.
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr) return osError(errno);
    target = resolved;
    std::free(resolved);
    // `st` still describes the link from lstat, so the resolved file is looked up afresh before
    // its type is checked.
    if (::stat(target.c_str(), &st) != 0) return osError(errno);
    if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    // Renaming over a read-only file would succeed; it is left alone instead.
    return ::access(target.c_str(), W_OK) != 0 ? osError(errno) : 0;
}

std::uint32_t osCopyPermissions(const char* from, OsHandle to) {
    struct stat st;
    if (::stat(from, &st) != 0) return osError(errno);
    // The mask drops the file type bits: 0100644 becomes 0644. fchmod ignores the umask, so the
    // mode arrives exactly.
    return ::fchmod(fd(to), st.st_mode & 07777) != 0 ? osError(errno) : 0;
}

}  // namespace systemCalls

// RTLD_NOW resolves the library's function references at load, so one that is missing fails here
// with null and not at a later call.
void* osLoadLibrary(const char* name) { return ::dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* osLibrarySymbol(void* library, const char* symbol) { return ::dlsym(library, symbol); }

void osFreeLibrary(void* library) { ::dlclose(library); }
#endif
