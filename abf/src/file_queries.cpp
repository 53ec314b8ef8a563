/*
 * Answers two questions about paths by opening the files for reading and closing them again on
 * return.
 */
#include "abf/files.h"
#include "os_backend.h"

namespace {

// A handle open for reading, closed when it goes.
struct ReadHandle {
    explicit ReadHandle(const std::string& path) {
        // A failed open must leave the invalid value, which tells the destructor to close nothing.
        if (osOpen(path.c_str(), true, false, handle) != 0) handle = kInvalidHandle;
    }
    ~ReadHandle() {
        if (handle != kInvalidHandle) osClose(handle);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    OsHandle handle = kInvalidHandle;
};

}  // namespace

bool abfCanOpenForReading(const std::string& path) {
    return ReadHandle(path).handle != kInvalidHandle;
}

bool abfSameFile(const std::string& a, const std::string& b) {
    // Equal strings match without touching the disk, even if no such file exists.
    if (a == b) return true;
    ReadHandle first(a);
    ReadHandle second(b);
    if (first.handle == kInvalidHandle || second.handle == kInvalidHandle) return false;
    return osSameFile(first.handle, second.handle);
}
