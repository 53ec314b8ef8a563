/*
 * Reads the sweeps a band asks for and reduces them to what can be drawn, and later fetches single
 * samples again. loadTraces opens the file, settles the sweeps, then the channel, then units and
 * timing, and last has readSweeps pass each sweep through reduceSweep; each stage relies on what
 * the earlier ones stored in the TraceSet. readShownSample reopens the file for a value that a
 * reduced trace no longer holds, and keeps the last suitable sweep in the TraceSet for the next
 * call.
 */
#include "trace_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <span>

#include "abf/code_page.h"
#include "abf/reader.h"
#include "sweeplist/sweeplist.h"

namespace {

// Makes a message fit one line: line breaks become spaces, runs of spaces shrink to one and
// trailing ones go, so "a\r\n b " becomes "a b".
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    text.erase(
        std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
        text.end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

void failWithLibrary(TraceLoad& load, AbfErrorCode code, const std::string& path) {
    load.error = BandErrorFile;
    load.abfError = code;
    load.errorText = oneLine(abfErrorMessage(code, path));
}

int sampledCount(const AbfHeader& header) {
    // The count comes from the file. Clamping it keeps the loops over samplingSequence within
    // kChannelCount entries, and a negative count becomes 0.
    return std::clamp<int>(header.channelCount, 0, static_cast<int>(kChannelCount));
}

std::string channelList(const AbfHeader& header) {
    std::string list;
    for (int k = 0; k < sampledCount(header); ++k) {
        list += (k ? ", " : "") + std::to_string(header.samplingSequence[k]);
    }
    return list;
}

bool sampled(const AbfHeader& header, int channel) {
    const int count = sampledCount(header);
    return std::find(header.samplingSequence, header.samplingSequence + count, channel) !=
           header.samplingSequence + count;
}

// The listed sweeps up to `keep` of them, and how many the list names in all. False for a text
// that is not a list or names no sweep of the file.
bool listedSweeps(const std::string& text, std::uint32_t total, std::uint32_t keep,
                  std::vector<std::uint32_t>& sweeps, std::uint32_t& selected) {
    if (text.empty()) {
        selected = total;
        // An empty list means all sweeps. With 50 in the file and keep at 20, selected is 50 and
        // sweeps 1 to 20 are listed.
        for (std::uint32_t s = 1; s <= std::min(total, keep); ++s) sweeps.push_back(s);
        return total > 0;
    }
    // The parser takes its upper bound as an int, so a larger total must not reach the cast.
    if (total == 0 || total > static_cast<std::uint32_t>(INT32_MAX)) return false;
    std::vector<std::uint32_t> all = parseSweepList(text, 1, static_cast<int>(total)).sweeps;
    // Counted before the cut, so that the band can say how many sweeps were left out.
    selected = static_cast<std::uint32_t>(all.size());
    all.resize(std::min<std::size_t>(all.size(), keep));
    sweeps = std::move(all);
    return selected > 0;
}

// Scaling is linear, so the reduced counts scale as well as the samples would; a negative scale
// swaps a column's ends.
void scaleTrace(SweepTrace& trace, const ChannelUnits& units) {
    for (float& v : trace.points) v = static_cast<float>(toUnits(units, v));
    for (ColumnRange& c : trace.columns) {
        if (c.empty()) continue;
        float low = static_cast<float>(toUnits(units, c.low));
        float high = static_cast<float>(toUnits(units, c.high));
        // With a scale of -2 and no offset, counts 1 to 3 become -2 and -6 and are stored as -6 to
        // -2.
        if (low > high) std::swap(low, high);
        c.low = low;
        c.high = high;
    }
}

// Adds one sweep to the set and widens the set's common value range by it. Relies on spanSamples,
// inUnits and units being set already.
template <typename T>
void reduceSweep(const T* samples, std::size_t count, int columns, std::uint32_t sweep,
                 TraceSet& set) {
    SweepTrace trace;
    trace.sweep = sweep;
    // With no more samples than columns each sample is kept as a point, and nothing needs to be
    // read back from the file later.
    if (count <= static_cast<std::size_t>(columns)) {
        trace.points.assign(samples, samples + count);
    } else {
        trace.columns =
            decimateMinMax(std::span<const T>(samples, count), set.spanSamples, columns);
    }
    if (set.inUnits) scaleTrace(trace, set.units);
    // Runs after scaling, so the range is in the values that are drawn. Samples that are not
    // finite would spoil the axis and are passed over.
    for (float v : trace.points) {
        if (!std::isfinite(v)) continue;
        set.range.low = std::min(set.range.low, v);
        set.range.high = std::max(set.range.high, v);
    }
    for (const ColumnRange& c : trace.columns) {
        if (c.empty()) continue;
        set.range.low = std::min(set.range.low, c.low);
        set.range.high = std::max(set.range.high, c.high);
    }
    set.sweeps.push_back(std::move(trace));
}

// Reads and reduces each sweep in turn through one buffer of a whole sweep (abfReadChannel of a
// one-channel file reads the whole sweep into it). False with load.abfError set on a failure.
template <typename T>
bool readSweeps(int number, const AbfHeader& header, const std::vector<std::uint32_t>& sweeps,
                int columns, TraceLoad& load) {
    TraceSet& set = load.traces;
    std::vector<T> buffer;
    try {
        // loadTraces has rejected empty and oversized sweeps by now, so the cast cannot meet a
        // negative number.
        buffer.resize(static_cast<std::size_t>(header.samplesPerSweep));
    } catch (const std::bad_alloc&) {
        load.abfError = kAbfOutOfMemory;
        return false;
    }
    for (std::uint32_t sweep : sweeps) {
        std::uint32_t count = 0;
        if (!abfReadChannel(number, &header, set.channel, sweep, buffer.data(), &count,
                            &load.abfError)) {
            return false;
        }
        // A sweep may hold fewer samples than the span but must not count more, as positions are
        // worked out from the span.
        reduceSweep(buffer.data(), std::min<std::size_t>(count, set.spanSamples), columns, sweep,
                    set);
    }
    return true;
}

}  // namespace

std::string headerText(const char* field, std::size_t width) {
    // A field filled to its full width has no terminator, so the search stops at width.
    std::size_t length = strnlen(field, width);
    while (length > 0 && field[length - 1] == ' ') --length;
    std::string text = utf8FromWindows1252(std::string_view(field, length));
    for (char& c : text) {
        // The cast matters: where char is signed, the bytes of a UTF-8 character are negative and
        // would pass for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return text;
}

TraceLoad loadTraces(const TraceBand& band, int columns) {
    TraceLoad load;
    TraceSet& set = load.traces;
    AbfReader file(band.path);
    if (!file.isOpen()) {
        failWithLibrary(load, file.error(), band.path);
        return load;
    }
    const AbfHeader& header = file.header();

    // Every channel of a sweep is read to get one, so the budget counts them all.
    const auto sweepSamples =
        static_cast<std::size_t>(std::max<std::int32_t>(header.samplesPerSweep, 0));
    // A budget of 1,000,000 and sweeps of 200,000 samples allow 5 sweeps. The clamp lets at least
    // one through even if it exceeds the budget, and the inner max keeps the upper bound from
    // falling below 1.
    const std::uint64_t byBudget = band.sampleBudget / std::max<std::size_t>(sweepSamples, 1);
    const auto keep = static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(byBudget, 1, std::max<std::uint32_t>(band.maxSweeps, 1)));
    std::vector<std::uint32_t> sweeps;
    if (!listedSweeps(band.sweepList, file.sweepCount(), keep, sweeps, set.sweepsSelected)) {
        load.error = BandErrorList;
        load.errorText = "invalid sweep list \"" + band.sweepList + "\" (the file has sweeps 1.." +
                         std::to_string(file.sweepCount()) + ")";
        return load;
    }
    // Noted only if the sweep is among those kept, so the title does not mention one that is not
    // drawn.
    if (std::find(sweeps.begin(), sweeps.end(), file.incompleteSweep()) != sweeps.end())
        set.incompleteSweep = file.incompleteSweep();
    set.channelCount = sampledCount(header);
    for (int k = 0; k < set.channelCount; ++k) {
        const int c = header.samplingSequence[k];
        set.channelNames.push_back(
            c >= 0 && c < static_cast<int>(kChannelCount)
                ? headerText(header.channelNames[c], sizeof header.channelNames[0])
                : std::string());
    }
    // Without a requested channel the first sampled one is taken.
    set.channel = band.channel.value_or(set.channelCount > 0 ? header.samplingSequence[0] : 0);
    // A channel picked by name wins where the file has one of that name.
    if (!band.channelName.empty()) {
        for (int k = 0; k < set.channelCount; ++k) {
            if (set.channelNames[static_cast<std::size_t>(k)] == band.channelName) {
                set.channel = header.samplingSequence[k];
                break;
            }
        }
    }
    // Checked after the name lookup, since a matching name replaces the requested number.
    if (!sampled(header, set.channel)) {
        load.error = BandErrorChannel;
        load.errorText = "channel " + std::to_string(set.channel) +
                         " is not sampled (channels: " + channelList(header) + ")";
        return load;
    }
    // The sampling sequence is file data and may name a number outside the header's tables; name
    // and unit then stay empty.
    if (set.channel >= 0 && set.channel < static_cast<int>(kChannelCount)) {
        set.channelName =
            headerText(header.channelNames[set.channel], sizeof header.channelNames[0]);
        set.channelUnit =
            headerText(header.channelUnits[set.channel], sizeof header.channelUnits[0]);
    }
    set.isFloat = header.dataFormat != 0;
    set.units = channelUnits(header, set.channel);
    // Only integer samples are scaled here. Integers that stay unscaled, by request or for lack of
    // a scale, are marked as storedCounts; for float samples both flags are false.
    set.inUnits = !set.isFloat && !band.storedCounts && set.units.scaled;
    set.storedCounts = !set.isFloat && !set.inUnits;
    const int channels = std::max<int>(header.channelCount, 1);
    // Channels take turns in the sample stream, so one channel gets every channels-th sample: an
    // interval of 50 microseconds with 4 channels gives 0.2 ms.
    set.sampleMs = effectiveSampleInterval(header, 1) * channels / 1000.0;
    // 20000 samples in a sweep of 4 channels leave 5000 for each.
    set.spanSamples = sweepSamples / static_cast<std::size_t>(channels);
    if (set.spanSamples == 0 || sweepSamples > kMaxDrawSamples) {
        load.error = BandErrorFile;
        load.errorText = "sweeps of " + std::to_string(sweepSamples) + " samples cannot be drawn";
        return load;
    }

    const bool read = !set.isFloat
                          ? readSweeps<std::int16_t>(file.number(), header, sweeps, columns, load)
                          : readSweeps<float>(file.number(), header, sweeps, columns, load);
    // readSweeps sets just the code; this adds the error kind and the text. Sweeps read before the
    // failure stay in the set, but drawBand looks at the error first.
    if (!read) failWithLibrary(load, load.abfError, band.path);
    return load;
}

std::optional<double> readShownSample(const TraceBand& band, const TraceSet& set,
                                      std::uint32_t sweep, std::size_t index) {
    auto shown = [&set](float stored) {
        return set.inUnits ? toUnits(set.units, stored) : static_cast<double>(stored);
    };
    // The stored sweep is kept unscaled, so a hit goes through shown() as a fresh read does.
    // Sweeps are numbered from 1, and 0 never counts as a hit.
    if (sweep == set.readBackSweep && sweep != 0) {
        if (index >= set.readBack.size()) return std::nullopt;
        return shown(set.readBack[index]);
    }
    const AbfReader file(band.path);
    if (!file.isOpen()) return std::nullopt;
    const AbfHeader& header = file.header();
    const auto size = static_cast<std::size_t>(std::max<std::int32_t>(header.samplesPerSweep, 0));
    // The file is opened anew and may differ from the one drawn, so its size and sample format are
    // compared again before reading.
    if (size > kMaxDrawSamples || index >= size || (header.dataFormat != 0) != set.isFloat)
        return std::nullopt;
    std::uint32_t count = 0;
    std::vector<float> stored;
    if (set.isFloat) {
        stored.resize(std::max<std::size_t>(size, 1));
        if (!abfReadChannel(file.number(), &header, set.channel, sweep, stored.data(), &count,
                            nullptr)) {
            return std::nullopt;
        }
    } else {
        std::vector<std::int16_t> buffer(std::max<std::size_t>(size, 1));
        if (!abfReadChannel(file.number(), &header, set.channel, sweep, buffer.data(), &count,
                            nullptr)) {
            return std::nullopt;
        }
        // Every int16 value fits a float exactly, so one buffer type serves both formats.
        stored.assign(buffer.begin(), buffer.end());
    }
    // Drops the part of the buffer that was not filled, so an index past a short sweep's end gives
    // no value instead of a zero.
    stored.resize(std::min<std::size_t>(count, stored.size()));
    // Taken before the buffer is moved away below. Sweeps above the size limit are not kept and
    // are read again on each call.
    const std::optional<double> value =
        index < stored.size() ? std::optional<double>(shown(stored[index])) : std::nullopt;
    // A pointer moving along one sweep reads the file once.
    if (stored.size() <= kMaxReadBackSamples) {
        set.readBack = std::move(stored);
        set.readBackSweep = sweep;
    }
    return value;
}
