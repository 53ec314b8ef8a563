#pragma once
// Large episodic data files for the benchmarks, written sweep by sweep so that making them needs
// no more memory than one sweep. The header comes from the raw-byte fixture builder.

#include <cstdint>
#include <string>

struct BigFileShape {
    std::int32_t sweeps = 5000;
    std::int32_t samplesPerSweep = 20000;  // all channels counted
    int channels = 2;

    std::uint64_t dataBytes() const {
        return std::uint64_t(sweeps) * std::uint64_t(samplesPerSweep) * sizeof(std::int16_t);
    }
};

// Writes the file at `path` unless a file of the expected size is already there.
void makeBigFile(const std::string& path, const BigFileShape& shape);

// A fixed-length event file (mode 2) of `events` sweeps of `samplesPerEvent` samples, one synch
// entry each, 100 synch-time units apart; written as it goes, like makeBigFile.
void makeEventFile(const std::string& path, std::int32_t events, std::int32_t samplesPerEvent);

// A directory for benchmark files: $SWEEPMIX_BENCH_DIR, else $TMPDIR, else /tmp.
std::string benchDirectory();

// Peak resident memory of this process so far, in mebibytes.
double peakResidentMiB();
