#pragma once
// Where a sweep of an open file lies.

#include <cstdint>

#include "abf_file.h"

struct SweepPlace {
    std::uint32_t start = 0;   // synch-time units
    std::uint32_t length = 0;  // samples, all channels counted
    std::uint64_t offset = 0;  // bytes from the start of the samples
};

// Byte position of the first sample: the data section's block, plus the skipped samples of a
// continuous file. 64-bit, so no header value can wrap it.
std::int64_t dataStart(const AbfHeader& header);

// Places sweep `sweep` (1..sweepCount): from the sweep table when the file has one, else back
// to back with samplesPerSweep each (the last one shorter where the file says so). Fails with
// 1009 when the sweep table cannot be read.
AbfErrorCode locateSweep(const AbfHeader& header, AbfFile& file, std::uint32_t sweep,
                         SweepPlace& place);

// Sweeps first .. first + count - 1 into `buffer`, sweep k of the run at k × samplesPerSweep
// samples, each as abfReadSweep gives it; `lengths` (optional) receives their lengths. Sweeps
// stored back to back, all whole but the last, are read in one piece straight into the buffer.
int readSweepRun(int fileNumber, const AbfHeader& header, std::uint32_t first, std::uint32_t count,
                 void* buffer, std::uint32_t* lengths, AbfErrorCode* error);
