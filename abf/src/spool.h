#pragma once
// PLACEHOLDER: minimal spooled record stores so that AbfFile and openDataFile build. The real
// stores (cache, temporary file, write-out) replace this file and spool.cpp.

#include <cstdint>

struct SpooledArray {
    std::uint32_t recordSize = 0;
    std::uint32_t capacity = 0;
};

struct WaveformStore {
    std::uint32_t sweepCount = 0;
    std::uint32_t samplesPerSweep = 0;
};

// Gives the store an empty cache and temporary file. 0 on failure (callers report 1023).
int spoolCreate(SpooledArray& store, std::uint32_t recordSize, std::uint32_t capacity);
// Gives the waveform store an empty temporary file. 0 on failure (callers report 1023).
int waveformStoreCreate(WaveformStore& store);
