/*
 * Does the file work for profiles with POSIX calls: reading one whole, and the single steps for
 * replacing one. The target lookup settles the real path and the permissions, and the small
 * functions below it create, write, set the mode of, close and rename a temporary file. They keep
 * no state between calls, so the descriptor and the path stay with the caller.
 */
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "profile_system.h"

std::optional<std::string> readProfileBytes(const std::string& file) {
    // Non-blocking, so that a FIFO in the file's place cannot stall the program.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> content;
    struct stat st;
    // The checks use the open descriptor, so they describe the very file that is read. The size is
    // checked before memory is allocated for it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size <= static_cast<off_t>(kMaxProfileFileSize)) {
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t done = 0;
        bool ok = true;
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            // A signal can interrupt a read before it delivers bytes, in which case it is simply
            // repeated.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = n == 0;  // the file shrank meanwhile: keep what was there
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (ok) {
            bytes.resize(done);
            content = std::move(bytes);
        }
    }
    ::close(fd);
    return content;
}

ProfileTarget profileTarget(const std::string& file) {
    ProfileTarget target;
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a new
    // file gets 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    target.mode = 0666 & ~mask;
    target.path = file;
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0) {
        // Only a missing name allows a new file. A dangling link passes lstat, then fails in
        // realpath and stays unusable.
        target.usable = errno == ENOENT;
        return target;
    }
    target.exists = true;
    // Write through a symbolic link rather than replacing it.
    char* resolved = ::realpath(file.c_str(), nullptr);
    if (!resolved) return target;
    target.path = resolved;
    std::free(resolved);
    if (::stat(target.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return target;
    // A rename needs write permission on the directory and not on the file, so without this check
    // a read-only profile would be replaced.
    if (::access(target.path.c_str(), W_OK) != 0) return target;
    target.mode = st.st_mode & 07777;
    target.usable = true;
    return target;
}

// mkstemp writes the chosen name into the string's own buffer and opens the file for its owner
// alone, hence the separate step for the mode.
int createProfileTemp(std::string& pattern) { return ::mkstemp(pattern.data()); }

// May write fewer bytes than asked, so the caller has to continue from the returned count.
long writeProfileBytes(int fd, const char* bytes, std::size_t count) {
    return static_cast<long>(::write(fd, bytes, count));
}

bool setProfileMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)) == 0; }

bool closeProfileFile(int fd) { return ::close(fd) == 0; }

// The replacement is atomic, but both names must lie on the same file system.
bool renameProfile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void removeProfileTemp(const std::string& path) { ::unlink(path.c_str()); }
#endif
