// Subtraction: a baseline sweep from every listed sweep of one file, or the k-th listed sweep of
// a second file from the k-th listed sweep of the first; optionally inverted.
#include <algorithm>

#include "abf/path_parts.h"
#include "combine/methods.h"
#include "method_run.h"
#include "sample_math.h"
#include "sweepwise_start.h"

namespace {

template <typename Sample>
int subtractBaselineSweeps(OpenSource& source, std::uint32_t baselineSweep, SweepList sweeps,
                           const std::vector<std::uint32_t>& starts, bool invert,
                           MethodOutput& output) {
    // The baseline gets its own buffer, sized for the longest sweep the source can hold. The loop
    // below changes only the work samples in place, so the baseline stays intact even when the
    // baseline sweep is itself in the list.
    std::vector<Sample> baseline;
    SweepRuns runs;
    if (!output.allocate(baseline, source.sweepCapacity()) || !runs.start(source, sweeps, output))
        return 0;

    // First takes the baseline's sample count, then is overwritten with the count of each listed
    // sweep, so an output sweep is as long as the listed sweep and not as the baseline.
    std::uint32_t n = 0;
    if (!readSweep(source, baselineSweep, baseline.data(), n)) return 0;
    RunProgress progress(output.run(), static_cast<std::int64_t>(sweeps.size()), output.name());
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        Sample* work = runs.next<Sample>(k, n);
        if (work == nullptr) return 0;
        subtractInPlace<Sample>(std::span(work, n), baseline, n, invert);
        // starts runs parallel to sweeps: entry k is the start time of the k-th listed sweep, so
        // both must have the same length and order.
        if (!output.append(work, starts[k], n)) return 0;
        if (!progress.advance()) return 0;
    }
    return 1;
}

// Pairs the lists by position, not by sweep number: with lists 2,5 and 1,3 the output holds 2
// minus 1 and 5 minus 3. Both files are read as the one Sample type. Returns 1 once the whole
// first list is appended, 0 at the first failure or cancelled step.
template <typename Sample>
int subtractSweeps(OpenSource& first, OpenSource& second, const std::vector<SweepList>& lists,
                   const std::vector<std::uint32_t>& starts, bool invert, MethodOutput& output) {
    SweepRuns firstRuns;
    SweepRuns secondRuns;
    if (!firstRuns.start(first, lists[0], output) || !secondRuns.start(second, lists[1], output))
        return 0;

    RunProgress progress(output.run(), static_cast<std::int64_t>(lists[0].size()), output.name());
    for (std::size_t k = 0; k < lists[0].size(); ++k) {
        // The output sweep has the second sweep's length; a shorter first one reads as zeros
        // beyond its end.
        std::uint32_t n = 0;
        Sample* a = firstRuns.next<Sample>(k, n);
        if (a == nullptr) return 0;
        // Overwrites the n set by the first read, so from here on n is the second sweep's length.
        // The two reads use separate SweepRuns, one for each file and its list.
        const Sample* b = secondRuns.next<Sample>(k, n);
        if (b == nullptr) return 0;
        subtractInPlace<Sample>(std::span(a, n), std::span(b, n), n, invert);
        if (!output.append(a, starts[k], n)) return 0;
        if (!progress.advance()) return 0;
    }
    return 1;
}

// The first source's header for a difference: the difference of two values carries no offset.
AbfHeader differenceHeader(const AbfHeader& first) {
    // Works on a copy, so the source's own header keeps its offsets for whatever still reads it.
    AbfHeader header = first;
    // The count comes from the file, so it is clamped to the array size before it bounds an index.
    const int count = std::clamp<int>(first.channelCount, 0, static_cast<int>(kChannelCount));
    for (int k = 0; k < count; ++k) {
        // Offsets are indexed by physical channel, not by position in the sequence. With two
        // channels sampled in the order 3, 0, entries 3 and 0 are cleared and the rest stay as
        // they were.
        const int channel = first.samplingSequence[k];
        if (channel < 0 || channel >= static_cast<int>(kChannelCount)) continue;
        header.instrumentOffset[channel] = 0.0f;
        header.signalOffset[channel] = 0.0f;
    }
    return header;
}

}  // namespace

// Runs the checks first and creates the output only after them. A failed step gives
// kMethodStopped; sources or selections that cannot be used give kMethodRefused.
int subtractBaseline(const PlannedSource& planned, int32_t baselineSweep, bool invert,
                     RunSession& run, std::string_view suffix, MethodStage stage) {
    const SourceFile& record = planned.file;
    OpenSource source;
    if (!openSource(run, planned, source)) return kMethodStopped;
    // A sweep number below 1 is out of range for the library as well.
    auto sweep = static_cast<std::uint32_t>(std::max(baselineSweep, 0));
    // A cutSweep of 0 means that no sweep is cut. Without the first test, a baseline number
    // clamped to 0 would match it and be refused with the wrong message.
    if (source.whole.cutSweep != 0 && sweep == source.whole.cutSweep) {
        run.fail(record.path.substr(fileNameOffset(record.path)) + " ends inside sweep " +
                 std::to_string(sweep) + ": it cannot be the baseline.");
        return kMethodRefused;
    }
    const SweepList sweeps = selectedSweeps(source);
    if (!anySweepSelected(run, sweeps.size())) return kMethodRefused;
    std::uint64_t held = 0;
    if (!heldSamples(source, sweeps, held)) return kMethodStopped;
    const AbfHeader header = differenceHeader(source.header());
    if (!outputHoldsARecording(run, header, held, std::span(&source, 1), std::span(&held, 1)))
        return kMethodStopped;
    std::vector<std::uint32_t> starts;
    if (!sweepStarts(source, sweeps, starts)) return kMethodStopped;
    if (!startsReadable(run, source.header(), starts)) return kMethodRefused;
    // In the check stage kMethodWritten means only that the checks passed. No output has been
    // named or created at this point.
    if (stage == StageCheck) return kMethodWritten;
    MethodOutput output(run);
    if (!output.chooseName(record.path, suffix, {record.path})) return kMethodStopped;
    if (!output.create(header)) return kMethodStopped;
    // Data format 0 holds 16-bit integer samples and the other format floats; the choice fixes the
    // type for the whole run.
    int done =
        source.header().dataFormat == 0
            ? subtractBaselineSweeps<std::int16_t>(source, sweep, sweeps, starts, invert, output)
            : subtractBaselineSweeps<float>(source, sweep, sweeps, starts, invert, output);
    if (!done) return kMethodStopped;

    output.annotate(record.baseName);
    // The commit comes last, after samples, annotation and tags, and a failure before it returns
    // without committing.
    if (!output.copyTags(source) || !output.commit()) return kMethodStopped;
    return kMethodWritten;
}

int subtractFiles(const PlannedSource& firstSource, const PlannedSource& secondSource, bool invert,
                  RunSession& run, std::string_view suffix, MethodStage stage) {
    const SourceFile& firstRecord = firstSource.file;
    const SourceFile& secondRecord = secondSource.file;
    SweepwiseStart start;
    // Fills start in the order of the sources given here, so index 0 is the first file and index 1
    // the one subtracted from it. Any result but kMethodWritten is passed on unchanged.
    if (int result = startSweepwise(run, {&firstSource, &secondSource}, start);
        result != kMethodWritten)
        return result;
    if (stage == StageCheck) return kMethodWritten;
    // These are references into start, which therefore has to live until the last sweep is
    // written.
    std::vector<OpenSource>& sources = start.sources;
    const auto& lists = start.lists;
    const auto& starts = start.starts;
    const AbfHeader header = differenceHeader(sources[0].header());

    MethodOutput output(run);
    if (!output.chooseName(firstRecord.path, suffix, {firstRecord.path, secondRecord.path}))
        return kMethodStopped;
    OpenSource& first = sources[0];
    if (!output.create(header)) return kMethodStopped;
    // The first file's format picks the sample type for both files and for the output.
    int done = first.header().dataFormat == 0
                   ? subtractSweeps<std::int16_t>(first, sources[1], lists, starts, invert, output)
                   : subtractSweeps<float>(first, sources[1], lists, starts, invert, output);
    if (!done) return kMethodStopped;

    output.annotate(firstRecord.baseName + "," + secondRecord.baseName);
    if (!output.copyTags(first) || !output.commit()) return kMethodStopped;
    return kMethodWritten;
}
