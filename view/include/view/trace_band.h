#pragma once
// Bands of traces: the chosen sweeps of one channel of a data file drawn over each other, on a
// time axis in ms from the sweep start, in the channel's unit (channelUnits of the library) or
// as the counts stored, with the channel's name and unit, tick labels and a colour per sweep.
// A band is laid out here as a picture of plain marks (view/band_picture.h); a painter of a
// toolkit draws that picture.
//
// Sweeps are read one at a time through the library, and each is reduced at once to the minimum
// and maximum per pixel column, so memory stays at one sweep and a drawing reads at most
// `maxSweeps` sweeps (fewer when they are very long) whatever the size of the file. Problems (a
// file the library cannot read, a bad sweep list, a channel that is not sampled) are drawn as a
// text in the band and reported in
// the result; they never throw.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "view/pixel_rect.h"

struct TraceSet;

constexpr std::uint32_t kMaxBandSweeps = 50;
// Samples read for one band (all channels of a sweep count): sweeps of millions of samples are
// cut to fewer than kMaxBandSweeps so the drawing still takes a moment; one sweep is always drawn.
constexpr std::uint64_t kBandSampleBudget = std::uint64_t{24} << 20;

struct TraceBand {
    std::string path;
    std::string sweepList;       // a sweep list such as "1..20,X5..8"; empty: all sweeps
    std::optional<int> channel;  // physical channel; none: the first sampled
    std::string channelName;     // the sampled channel of this name, where the file has one
    bool storedCounts = false;   // int16 data drawn as the counts stored, not in units
    std::string label;           // shown at the top left; empty: the path
    std::uint32_t maxSweeps = kMaxBandSweeps;  // draw at most the first this many listed sweeps
    std::uint64_t sampleBudget = kBandSampleBudget;  // ... and no more than fit in this budget
};

enum BandError {
    BandErrorNone,
    BandErrorFile,     // the library could not open or read the file (`abfError` says why)
    BandErrorList,     // the sweep list names no sweep of the file or is not a list
    BandErrorChannel,  // the channel is not sampled in the file
};

struct BandResult {
    std::uint32_t sweepsDrawn = 0;
    std::uint32_t sweepsSelected = 0;   // the sweeps the list names
    bool cut = false;                   // fewer drawn than selected
    std::uint32_t incompleteSweep = 0;  // a drawn sweep the recording ends inside; 0: none
    BandError error = BandErrorNone;
    AbfErrorCode abfError = 0;  // for BandErrorFile
    std::string errorText;      // the text drawn in the band; empty when the traces were drawn
    // Where the traces went, and the values and times at its edges (for tests and pointers):
    // value `valueHigh` is at the top edge, `valueLow` at the bottom, time 0 at the left edge
    // and `timeSpanMs` at the right.
    PixelRect plotArea;
    double valueLow = 0;
    double valueHigh = 0;
    double timeSpanMs = 0;
    // The channel drawn: its physical number, how many channels the file samples and their names
    // in sampling order, and its title ("Im (pA)", "Im (pA, ADC counts)").
    int channel = -1;
    int channelCount = 0;
    std::vector<std::string> channelNames;
    std::string channelTitle;
    // What was drawn, for reading values back under a pointer (bandReadout).
    std::shared_ptr<const TraceSet> traces;
};

// The band's title text naming its channel: "Im (pA), channel 0 of 2".
std::string channelCaption(const BandResult& result);

// What lies under a pointer at `position` in a band drawn with `result`: the sweep drawn nearest
// the pointer there, and the value of its sample nearest the pointer's time, as the band shows it
// (units, or counts). None outside the plot or where no sweep has a sample.
struct BandReadout {
    std::uint32_t sweep = 0;
    std::size_t sample = 0;  // index within the sweep, from 0
    double timeMs = 0;
    double value = 0;
    // "cell1.abf  sweep 4  t = 23.40 ms  Im = -312.6 pA"; "sweep 5 (incomplete)" for the sweep
    // the recording ends inside
    std::string text;
};
std::optional<BandReadout> bandReadout(const TraceBand& band, const BandResult& result, int x,
                                       int y);
