/*
 * Fills a memfd in the constructor and reads it back by descriptor; after a failed setup fd_ is -1
 * and path_ empty.
 */
#include "memory_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

MemoryFile::MemoryFile(std::span<const std::uint8_t> bytes) {
    fd_ = ::memfd_create("sweepmix-fuzz", MFD_CLOEXEC);
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd_);
            // The destructor still runs after this return, and -1 stops it closing the number
            // twice.
            fd_ = -1;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<std::uint8_t> MemoryFile::bytes() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < out.size()) {
        // Explicit offsets are needed because the constructor's writes left the descriptor's own
        // offset at the end.
        ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // A read cut short gives a shorter vector, not one padded with zeros.
    out.resize(done);
    return out;
}
