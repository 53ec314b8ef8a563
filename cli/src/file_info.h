#pragma once
// What opening a data file yields, for `info`.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "abf/abf.h"

struct SweepInfo {
    std::int64_t start = 0;   // synch-time units
    std::int64_t length = 0;  // samples, all channels counted
    double startMilliseconds = 0;
    bool incomplete = false;  // the recording ends inside it, short of samplesPerSweep
};

struct TagInfo {
    std::int64_t time = 0;  // synch-time units
    double milliseconds = 0;
    std::string comment;
    int kind = 0;
};

struct FileInfo {
    std::string path;
    std::unique_ptr<AbfHeader> header = std::make_unique<AbfHeader>();
    std::vector<SweepInfo> sweeps;
    std::vector<TagInfo> tags;
};

// Opens the file, reads its sweep table and tags, closes it. False with the library's code when
// any of that fails.
bool readFileInfo(const std::string& path, FileInfo& info, AbfErrorCode* error);

// Aligned text for people, ending in a newline.
std::string infoText(const FileInfo& info);

// One object whose keys are the header's field names plus path, channels (each sampled channel's
// name, unit, scale per count and offset, null without a scale, and its telegraph), sweeps (start,
// length, and "incomplete": true on a sweep the recording ends inside) and tags.
nlohmann::ordered_json infoJson(const FileInfo& info);
