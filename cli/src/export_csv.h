#pragma once
// `export`: the stored samples of one channel of chosen sweeps as CSV.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "abf/abf.h"

class AbfReader;

// Writes "sample,<sweep numbers>" and then one row per sample index of the channel: integers
// for int16 files, shortest round-trip decimals for float files, empty cells after the end of a
// shorter sweep. At most about budget samples are held at once; longer exports are written in
// row blocks, reading the sweeps again for each. False with the library's code when a read fails
// (rows already written stay written).
bool writeChannelCsv(const AbfReader& file, int channel, const std::vector<std::uint32_t>& sweeps,
                     std::FILE* out, std::size_t budget, AbfErrorCode* error);

struct ExportRequest {
    std::string path;
    std::optional<std::string> sweeps;    // a sweep list; all sweeps without one
    std::optional<std::int64_t> channel;  // physical channel; the first sampled without one
};

// Runs the request and returns its ExitStatus; UsageError for a bad list or channel.
int runExportCommand(const ExportRequest& request);
