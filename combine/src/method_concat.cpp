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
std::size_t runLength(SweepList list, std::size_t at) {
    std::size_t n = 1;
    while (at + n < list.size() && list[at + n] == list[at] + n) ++n;
    return n;
}

// A time of a source (synch-time units of its own header) as a time of the output (the first
// source's units), moved by the time between the two recordings. The sum is formed in
// milliseconds and converted once, rounded half away from zero as abfTimeToSynchUnits rounds; a
// source counting in the output's unit moves by the shift alone, exactly as a time of its own.
struct TimeShift {
    bool sameUnit = true;
    std::int64_t units = 0;  // sameUnit: the shift in the output's units
    double sourceMsPerUnit = 0;
    double outputMsPerUnit = 0;
    double offsetMs = 0;

    bool moves() const { return !sameUnit || units != 0; }
    // The time in the output, or false when it is beyond any field's range.
    bool apply(std::int64_t time, std::int64_t* out) const {
        if (sameUnit) {
            *out = time + units;
            return true;
        }
        const double value =
            (static_cast<double>(time) * sourceMsPerUnit + offsetMs) / outputMsPerUnit;
        const double rounded = value < 0 ? -std::trunc(-value + 0.5) : std::trunc(value + 0.5);
        if (!std::isfinite(rounded) || std::fabs(rounded) >= 0x1p62) return false;
        *out = static_cast<std::int64_t>(rounded);
        return true;
    }
    // Where a moved time lands in a field of the given kind.
    template <ShiftedTime (*Fit)(std::int64_t)>
    ShiftedTime fit(std::int64_t time, std::int64_t* out) const {
        if (apply(time, out)) return Fit(*out);
        return time * sourceMsPerUnit + offsetMs < 0 ? ShiftedBeforeStart : ShiftedTooLate;
    }
};

// The shift of a source against the first; false when the recordings are too far apart for the
// 32-bit times the conversion takes.
bool shiftOf(const OpenSource& first, const OpenSource& source, TimeShift* shift) {
    std::int32_t ms = 0;
    if (!recordingOffsetMs(first.header(), source.header(), &ms)) return false;
    shift->sourceMsPerUnit = abfSynchUnitsToTime(&source.header(), 1);
    shift->outputMsPerUnit = abfSynchUnitsToTime(&first.header(), 1);
    shift->offsetMs = ms;
    for (double msPerUnit : {shift->sourceMsPerUnit, shift->outputMsPerUnit})
        if (!(msPerUnit > 0) || !std::isfinite(msPerUnit)) return false;
    shift->sameUnit = shift->sourceMsPerUnit == shift->outputMsPerUnit;
    if (!shift->sameUnit || ms == 0) return true;
    // The conversion yields 32 bits: make sure the result fits before asking for it.
    if (std::fabs(ms / shift->outputMsPerUnit) >= static_cast<double>(INT32_MAX)) return false;
    shift->units = abfTimeToSynchUnits(&first.header(), static_cast<double>(ms));
    return true;
}

// The tag times of the source once moved, read before the output exists; empty when they stay.
// 0 after reporting a read failure.
int shiftedTagTimes(OpenSource& source, const TimeShift& shift, std::vector<std::int32_t>& times,
                    ShiftedTime* fit) {
    *fit = ShiftedFits;
    times.clear();
    if (!shift.moves()) return 1;
    for (std::int32_t t = 0; t < source.header().tagTotal; ++t) {
        AbfTag tag{};
        if (!readTag(source, t, tag)) return 0;
        std::int64_t time = 0;
        *fit = shift.fit<shiftedTagTime>(tag.tagTime, &time);
        if (*fit != ShiftedFits) return 1;
        times.push_back(static_cast<std::int32_t>(time));
    }
    return 1;
}

}  // namespace

int concatenateFiles(std::span<const PlannedSource> records, RunSession& run,
                     std::string_view suffix, MethodStage stage) {
    if (records.empty()) return kMethodRefused;
    // Every source is opened before the output exists, so that a source that cannot be read or
    // shifted stops the run without leaving a partial output.
    std::vector<OpenSource> sources;
    if (!openSources(run, records, sources)) return kMethodStopped;
    if (!sameSweepSizes(run, sources) || !shareOneHeader(run, sources)) return kMethodRefused;
    std::vector<std::vector<std::int32_t>> tagTimes(sources.size());
    std::vector<SweepList> lists;
    std::vector<std::uint64_t> held(sources.size());
    // The starts of every output sweep, shifted, in one allocation: with many short sweeps each
    // fresh page of them costs more than the sweep's own work.
    std::size_t total = 0;
    for (const OpenSource& source : sources) {
        lists.push_back(selectedSweeps(source));
        total += lists.back().size();
    }
    std::vector<std::uint32_t> starts(total);
    std::size_t filled = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Sources stay in the order given: one recorded before the first is refused, not moved.
        auto refused = [&](ShiftedTime why) {
            reportShiftRefused(run, why, sources[i].path(), sources[0].path());
            return kMethodRefused;
        };
        TimeShift shift;
        if (!shiftOf(sources[0], sources[i], &shift)) {
            std::int32_t ms = 0;
            const bool before =
                recordingOffsetMs(sources[0].header(), sources[i].header(), &ms)
                    ? ms < 0
                    : recordingStart(&sources[i].header()) < recordingStart(&sources[0].header());
            return refused(before ? ShiftedBeforeStart : ShiftedTooLate);
        }
        const std::span<std::uint32_t> mine(starts.data() + filled, lists[i].size());
        filled += mine.size();
        if (!sweepStarts(sources[i], lists[i], mine)) return kMethodStopped;
        if (shift.moves()) {
            for (std::uint32_t& start : mine) {
                std::int64_t shifted = start;
                if (ShiftedTime fit = shift.fit<shiftedSweepStart>(start, &shifted);
                    fit != ShiftedFits)
                    return refused(fit);
                start = static_cast<std::uint32_t>(shifted);
            }
        }
        ShiftedTime tagsFit = ShiftedFits;
        if (!shiftedTagTimes(sources[i], shift, tagTimes[i], &tagsFit)) return kMethodStopped;
        if (tagsFit != ShiftedFits) return refused(tagsFit);
        if (!heldSamples(sources[i], lists[i], held[i])) return kMethodStopped;
    }
    if (!anySweepSelected(run, starts.size())) return kMethodRefused;
    std::uint64_t samples = 0;
    for (std::uint64_t h : held) samples += h;
    if (!outputHoldsARecording(run, sources[0].header(), samples, sources, held))
        return kMethodStopped;
    if (!startsReadable(run, sources[0].header(), starts)) return kMethodRefused;
    if (stage == StageCheck) return kMethodWritten;

    MethodOutput output(run);
    if (!output.chooseName(records[0].file.path, suffix, pathsOf(records))) return kMethodStopped;
    OpenSource& first = sources[0];
    if (!output.create(first.header())) return kMethodStopped;

    RunProgress progress(output.run(), static_cast<std::int64_t>(starts.size()), output.name());
    std::size_t k = 0;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const SweepList list = lists[i];
        SweepRuns runs;  // samples of either type, copied as they are
        if (!runs.start(sources[i], list, output)) return kMethodStopped;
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
                std::uint32_t n = 0;
                const void* read = runs.next<unsigned char>(at, n);
                if (read == nullptr) return kMethodStopped;
                if (!output.append(read, starts[k++], n)) return kMethodStopped;
                if (!progress.advance()) return 0;
            }
        }
        if (i == 0) output.annotate(joinSourceNames(factsOf(records)));
        if (!output.copyTags(sources[i], tagTimes[i])) return kMethodStopped;
        sources[i].file.close();
    }
    if (!output.commit()) return kMethodStopped;
    return kMethodWritten;
}
