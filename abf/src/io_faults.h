#pragma once
// The hooks OsFile calls before each write and read; see "abf/io_faults.h".

#include <cstddef>

struct WriteVerdict {
    bool fail = false;
    std::size_t bytesAllowed = 0;  // when failing: bytes stored before the failure
    int error = 0;                 // when failing: the errno the write ends with
};

// Whether the read fails, and how: 0 none, EIO an error, -1 a short read (half the bytes).
struct ReadVerdict {
    int error = 0;
    bool fail() const { return error != 0; }
};
inline constexpr int kShortRead = -1;

WriteVerdict checkWriteFault(const char* path, std::size_t byteCount);
ReadVerdict checkReadFault(const char* path);
// Whether copies between files must take the read and write path (refuseFileCopy).
bool fileCopyRefused();
