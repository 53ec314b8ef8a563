#pragma once
// Record stores of a file being written: records whose number is known only at the end (tags,
// parameter-change records) and stored stimulus sweeps. Each keeps its records in a private
// temporary file that disappears when the store is released or the process ends.
//
// SpooledArray: records are numbered from 0 in the order added. Records 0 .. spilled-1 are in
// the temporary file (record i at byte i * recordSize), records spilled .. spilled+cached-1 in
// cache slots 0 .. cached-1. The cache is spilled only when full, and a spill leaves the records
// it wrote in the slots behind those still cached, so records spilled-capacity+cached ..
// spilled-1 are also in slots cached .. capacity-1 (the stale tail): the last `capacity` records
// are always in memory.
//
// WaveformStore: sweeps of samplesPerSweep int16 samples back to back in its temporary file.

#include <cstdint>
#include <memory>

#include "os_file.h"

struct SpooledArray {
    std::uint32_t cached = 0;
    std::uint32_t spilled = 0;
    std::uint32_t recordSize = 0;
    std::uint32_t capacity = 0;
    std::unique_ptr<unsigned char[]> cache;  // recordSize * capacity bytes
    OsFile spool;
};

// Releases the store, then gives it an empty cache and temporary file (prefix "SPL"). 0 on
// failure (callers report 1023).
int spoolCreate(SpooledArray& store, std::uint32_t recordSize, std::uint32_t capacity);
// Adds one record of recordSize bytes, spilling a full cache first. 0 when the spill fails; the
// record is then not added and the store stays consistent (see spoolFlush).
int spoolAppend(SpooledArray& store, const void* record);
std::uint32_t spoolCount(const SpooledArray& store);
// Copies records first .. first+count-1 into buffer. 0 when the range is not within the store or
// the temporary file cannot be read.
int spoolRead(SpooledArray& store, std::uint32_t first, void* buffer, std::uint32_t count);
// Appends all records in order at the current position of dataFile. An empty store writes
// nothing. On failure dataFile is cut back to where the records began. The store is unchanged.
int spoolWriteTo(SpooledArray& store, OsFile& dataFile);
// Writes the cache to the temporary file. After a failed write only the whole records that got
// there count as spilled (the file is cut back to them) and the rest stay cached.
int spoolFlush(SpooledArray& store);
// Deletes the temporary file, frees the cache and zeroes every count.
void spoolRelease(SpooledArray& store);

struct WaveformStore {
    OsFile file;  // osPath keeps the temporary name
    std::uint32_t sweepCount = 0;
    std::uint32_t samplesPerSweep = 0;
};

// Gives the store an empty temporary file (prefix "DAC"). 0 on failure (callers report 1023).
int waveformStoreCreate(WaveformStore& store);
// Appends the stored sweeps at the end of dataFile. Nothing to do without sweeps. On failure
// dataFile is cut back to its former end.
int waveformStoreWriteTo(WaveformStore& store, OsFile& dataFile);
void waveformStoreDestroy(WaveformStore& store);
