// Concatenation: the listed sweeps of every source, file after file, with the sweep and tag
// times of each source moved by the real time between its recording and the first one.
#include <algorithm>
#include <cmath>

#include "annotation.h"
#include "combine/methods.h"
#include "method_run.h"
#include "recording_start.h"

namespace {

// Runs of consecutive sweeps this large are copied from file to file: below it the copy's system
// call costs more than reading the sweeps and writing them with the others.
constexpr std::size_t kCopyRunBytes = std::size_t{32} << 10;

// The length of the run of consecutive sweep numbers that begins list[at].
std::size_t runLength(const std::vector<std::uint32_t>& list, std::size_t at) {
    std::size_t n = 1;
    while (at + n < list.size() && list[at + n] == list[at] + n) ++n;
    return n;
}

// The shift of a source against the first in its own synch-time units; false when the
// recordings are too far apart for 32-bit times.
bool shiftInSynchUnits(const OpenSource& first, const OpenSource& source, std::int64_t* units) {
    std::int32_t ms = 0;
    if (!recordingOffsetMs(first.header(), source.header(), &ms)) return false;
    *units = 0;
    if (ms == 0) return true;
    // The conversion yields 32 bits: make sure the result fits before asking for it.
    double msPerUnit = abfSynchUnitsToTime(&source.header(), 1);
    if (!(msPerUnit > 0) || !std::isfinite(msPerUnit)) return false;
    if (std::fabs(ms / msPerUnit) >= static_cast<double>(INT32_MAX)) return false;
    *units = abfTimeToSynchUnits(&source.header(), static_cast<double>(ms));
    return true;
}

// Where the tags of the source land once shifted; checked before the output exists, as the
// sweep starts are. 0 after reporting a read failure.
int tagsShiftable(OpenSource& source, std::int64_t shift, ShiftedTime* fit) {
    *fit = ShiftedFits;
    if (shift == 0) return 1;
    for (std::int32_t t = 0; t < source.header().tagTotal; ++t) {
        AbfTag tag{};
        if (!readTag(source, t, tag)) return 0;
        *fit = shiftedTagTime(std::int64_t{tag.tagTime} + shift);
        if (*fit != ShiftedFits) return 1;
    }
    return 1;
}

}  // namespace

int concatenateFiles(std::span<SourceFile> records, RunSession& run, std::string_view suffix) {
    if (records.empty()) return kMethodRefused;
    // Every source is opened before the output exists, so that a source that cannot be read or
    // shifted stops the run without leaving a partial output.
    std::vector<OpenSource> sources;
    if (!openSources(run, records, sources)) return kMethodStopped;
    if (!sameSweepSizes(run, sources)) return kMethodRefused;
    std::vector<std::int64_t> shifts(sources.size());
    std::vector<std::vector<std::uint32_t>> lists;
    std::size_t capacity = 0;
    std::vector<std::uint32_t> starts;  // of every output sweep, shifted
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Sources stay in the order given: one recorded before the first is refused, not moved.
        auto refused = [&](ShiftedTime why) {
            reportShiftRefused(run, why, sources[i].path(), sources[0].path());
            return kMethodRefused;
        };
        if (!shiftInSynchUnits(sources[0], sources[i], &shifts[i])) {
            std::int32_t ms = 0;
            const bool before =
                recordingOffsetMs(sources[0].header(), sources[i].header(), &ms)
                    ? ms < 0
                    : recordingStart(&sources[i].header()) < recordingStart(&sources[0].header());
            return refused(before ? ShiftedBeforeStart : ShiftedTooLate);
        }
        lists.push_back(selectedSweeps(sources[i]));
        std::vector<std::uint32_t> unshiftedStarts;
        if (!sweepStarts(sources[i], lists.back(), unshiftedStarts)) return kMethodStopped;
        starts.reserve(starts.size() + unshiftedStarts.size());
        for (std::uint32_t unshifted : unshiftedStarts) {
            const std::int64_t start = std::int64_t{unshifted} + shifts[i];
            if (shifts[i] != 0) {
                if (ShiftedTime fit = shiftedSweepStart(start); fit != ShiftedFits)
                    return refused(fit);
            }
            starts.push_back(static_cast<std::uint32_t>(start));
        }
        ShiftedTime tagsFit = ShiftedFits;
        if (!tagsShiftable(sources[i], shifts[i], &tagsFit)) return kMethodStopped;
        if (tagsFit != ShiftedFits) return refused(tagsFit);
        capacity = std::max(capacity, sources[i].sweepCapacity() * sources[i].sampleBytes());
    }
    if (!anySweepSelected(run, starts.size()) || !startsReadable(run, sources[0].header(), starts))
        return kMethodRefused;

    MethodOutput output(run);
    if (!output.chooseName(records[0].path, suffix, pathsOf(records))) return kMethodStopped;
    OpenSource& first = sources[0];
    if (!output.create(first.header())) return kMethodStopped;
    std::vector<unsigned char> buffer;  // samples of either type, copied as they are
    if (!output.allocate(buffer, capacity)) return kMethodStopped;

    auto n = static_cast<std::uint32_t>(first.samplesPerChannel() * first.header().channelCount);
    RunProgress progress(output.run(), static_cast<std::int64_t>(starts.size()), output.name());
    std::size_t k = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::vector<std::uint32_t>& list = lists[i];
        const std::size_t sweepBytes = sources[i].sweepCapacity() * sources[i].sampleBytes();
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t length = runLength(list, at);
            if (length * sweepBytes >= kCopyRunBytes) {
                if (!output.appendFrom(sources[i], list[at], std::span(starts).subspan(k, length)))
                    return kMethodStopped;
                k += length;
                at += length;
                if (!progress.advance(static_cast<std::int64_t>(length))) return kMethodStopped;
                continue;
            }
            for (std::size_t end = at + length; at < end; ++at) {
                if (!readSweep(sources[i], list[at], buffer.data(), n)) return kMethodStopped;
                if (!output.append(buffer.data(), starts[k++], n)) return kMethodStopped;
                if (!progress.advance()) return 0;
            }
        }
        if (i == 0) output.annotate(joinSourceNames(records));
        if (!output.copyTags(sources[i], shifts[i])) return kMethodStopped;
        sources[i].file.close();
    }
    if (!output.commit()) return kMethodStopped;
    return kMethodWritten;
}
