#pragma once
// `export`: one channel of chosen sweeps as CSV, in the channel's unit or as stored counts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "abf/abf.h"

class AbfReader;

// In units: a first line "sample,time_ms,sweep<n>_<unit>,..." and then one row per sample index
// of the channel: the index, the time from the sweep start in ms, and each sweep's value in the
// channel's unit (decimals enough for a tenth of a count, trailing zeros dropped); a channel
// without a scale writes its counts in columns named "sweep<n>_counts". With `storedCounts`:
// "sample,<sweep numbers>" and the samples as stored, integers for int16 files. Float files
// write shortest round-trip decimals either way, and a shorter sweep leaves empty cells after its
// end. Numbers never depend on the locale. At most about budget samples are held at once; longer
// exports are written in row blocks, reading the sweeps again for each. False with the library's
// code when a read fails (rows already written stay written).
bool writeChannelCsv(const AbfReader& file, int channel, const std::vector<std::uint32_t>& sweeps,
                     bool storedCounts, std::FILE* out, std::size_t budget, AbfErrorCode* error);

struct ExportRequest {
    std::string path;
    std::optional<std::string> sweeps;    // a sweep list; all sweeps without one
    std::optional<std::int64_t> channel;  // physical channel; the first sampled without one
    bool storedCounts = false;            // --counts
};

// Runs the request and returns its ExitStatus; UsageError for a bad list or channel.
int runExportCommand(const ExportRequest& request);
