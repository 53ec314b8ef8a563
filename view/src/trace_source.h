#pragma once
// Reading the sweeps of a band: the file opened as the engine opens it, the list and channel
// checked, each sweep read once and reduced to what the band can show.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "abf/channel_units.h"
#include "view/decimate.h"
#include "view/trace_band.h"

// One sweep as drawn, in the values the band shows (units or counts): the samples themselves
// when there are no more of them than columns, otherwise the range of each column.
struct SweepTrace {
    std::uint32_t sweep = 0;
    std::vector<float> points;
    std::vector<ColumnRange> columns;
};

struct TraceSet {
    std::string channelName;  // from the header, blanks trimmed
    std::string channelUnit;
    int channel = 0;
    int channelCount = 0;                   // channels the file samples
    std::vector<std::string> channelNames;  // of the sampled channels, in sampling order
    bool isFloat = false;                   // float32 data: the stored values are units
    bool storedCounts = false;              // int16 data drawn as the counts they store
    ChannelUnits units;                     // of the channel; int16 data are scaled by it
    bool inUnits = false;                   // int16 data scaled to the channel's unit
    double sampleMs = 0;                    // time between two samples of the channel
    std::size_t spanSamples = 0;            // samples of the channel in a full-length sweep
    std::uint32_t sweepsSelected = 0;
    std::uint32_t incompleteSweep = 0;  // the sweep the recording ends inside; 0: none
    std::vector<SweepTrace> sweeps;
    ColumnRange range;  // every finite value drawn
    // The last sweep read back for a readout (stored values), when not too long to keep.
    mutable std::uint32_t readBackSweep = 0;
    mutable std::vector<float> readBack;
};

struct TraceLoad {
    TraceSet traces;
    BandError error = BandErrorNone;
    AbfErrorCode abfError = 0;
    std::string errorText;
};

// Sweeps longer than this (per channel) are not drawn: one of them must fit in memory.
constexpr std::size_t kMaxDrawSamples = std::size_t{1} << 26;
// A sweep read back for a readout is kept up to this many samples.
constexpr std::size_t kMaxReadBackSamples = std::size_t{1} << 22;

// Reads the first band.maxSweeps listed sweeps, each reduced to `columns` columns over the
// full-length sweep's span.
TraceLoad loadTraces(const TraceBand& band, int columns);

// Sample `index` of the channel of one sweep, as the band shows it (units or counts); none when
// the file cannot be read or the sweep is shorter.
std::optional<double> readShownSample(const TraceBand& band, const TraceSet& set,
                                      std::uint32_t sweep, std::size_t index);

// The field text of a fixed-width header string as UTF-8 (the field holds code page 1252): up to
// the first NUL, trailing blanks dropped, control characters as '?'.
std::string headerText(const char* field, std::size_t width);
