#pragma once
// The hooks OsFile calls before each write and read; see "abf/io_faults.h".

#include <cstddef>

struct WriteVerdict {
    bool fail = false;
    std::size_t bytesAllowed = 0;  // when failing: bytes stored before the failure
};

WriteVerdict checkWriteFault(const char* path, std::size_t byteCount);
bool checkReadFault(const char* path);
