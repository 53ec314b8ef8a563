#pragma once
// One selected source file: the header facts the engine needs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMaxSources = 30;

// The one rule for the number of files a combine takes.
inline bool exceedsSourceLimit(std::size_t count) {
    return count > static_cast<std::size_t>(kMaxSources);
}

struct SourceFile {
    std::string path;
    std::string baseName;  // file name without directory and last extension
    int16_t operationMode = 0;
    int16_t channelCount = 0;
    int32_t acquiredSamples = 0;
    int32_t sweepTotal = 0;       // the whole sweeps: a file cut short loses its last
    int32_t samplesPerSweep = 0;  // all channels counted
    int32_t startDate = 0;        // yyyymmdd
    int32_t startTime = 0;        // seconds since midnight
    int16_t dataFormat = 0;       // 0 int16 samples, otherwise float32
};

// A source as a plan hands it to a method: its facts and the sweeps it contributes, in order.
struct PlannedSource {
    SourceFile file;
    std::vector<std::uint32_t> sweeps;
    // Its sweep list as the desktop program shows it again: upper-cased, an open range completed
    // ("5.." becomes "5..20"). Empty where the method takes every sweep.
    std::string sweepList;
};
