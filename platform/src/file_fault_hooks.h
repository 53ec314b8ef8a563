#pragma once
// The hook the file replacement calls before each step; see "platform/file_faults.h".

#include <cstddef>

#include "platform/file_faults.h"

struct FileFaultVerdict {
    bool fail = false;
    std::size_t bytesAllowed = 0;  // a failing write: bytes stored before the failure
    int error = 0;                 // the errno the step ends with
};

FileFaultVerdict checkFileFault(FileStep step, std::size_t byteCount = 0);
