// Averaging across files: output sweep k is the sample-by-sample mean of the k-th listed sweep
// of every source, with the start of the first source's k-th sweep.
#include <algorithm>

#include "annotation.h"
#include "combine/methods.h"
#include "method_run.h"
#include "sample_math.h"
#include "sweepwise_start.h"

namespace {

// The common pair of int16 files: each mean straight from the two sweeps, without sums.
int averagePairs(std::vector<OpenSource>& sources, const std::vector<SweepList>& lists,
                 const std::vector<std::uint32_t>& starts, MethodOutput& output) {
    SweepRuns firstRuns;
    SweepRuns secondRuns;
    if (!firstRuns.start(sources[0], lists[0], output) ||
        !secondRuns.start(sources[1], lists[1], output))
        return 0;

    RunProgress progress(output.run(), static_cast<std::int64_t>(lists[0].size()), output.name());
    for (std::size_t k = 0; k < lists[0].size(); ++k) {
        std::uint32_t n = 0;
        std::int16_t* a = firstRuns.next<std::int16_t>(k, n);
        if (a == nullptr) return 0;
        const std::int16_t* b = secondRuns.next<std::int16_t>(k, n);
        if (b == nullptr) return 0;
        // A shorter first sweep is followed by zeros in its buffer, which add nothing, as in
        // the sums of more files; the output sweep has the second sweep's length.
        for (std::size_t j = 0; j < n; ++j) a[j] = meanOfPair(a[j], b[j]);
        if (!output.append(a, starts[k], n)) return 0;
        if (!progress.advance()) return 0;
    }
    return 1;
}

template <typename Sample>
int averageSweeps(std::vector<OpenSource>& sources, const std::vector<SweepList>& lists,
                  const std::vector<std::uint32_t>& starts, MethodOutput& output) {
    std::size_t capacity = 0;
    for (const OpenSource& source : sources) capacity = std::max(capacity, source.sweepCapacity());
    std::vector<SweepRuns> runs(sources.size());
    std::vector<SumOf<Sample>> sums;
    if (!output.allocate(sums, capacity)) return 0;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (!runs[i].start(sources[i], lists[i], output)) return 0;

    const int count = static_cast<int>(sources.size());
    RunProgress progress(output.run(), static_cast<std::int64_t>(lists[0].size()), output.name());
    for (std::size_t k = 0; k < lists[0].size(); ++k) {
        // sums hold every source read so far up to `summed`; a longer sweep later adds to zeros.
        std::uint32_t n = 0;
        std::uint32_t summed = 0;
        Sample* samples = nullptr;  // the last source's sweep, then the mean
        for (std::size_t i = 0; i < sources.size(); ++i) {
            samples = runs[i].next<Sample>(k, n);
            if (samples == nullptr) return 0;
            const std::span<const Sample> read(samples, n);
            if (i == 0) {
                startSums<Sample>(sums, read, n);
                summed = n;
                continue;
            }
            if (n > summed) {
                std::fill(sums.begin() + summed, sums.begin() + n, SumOf<Sample>{});
                summed = n;
            }
            addInto<Sample>(sums, read, n);
        }
        // The output sweep has the length of the last source's.
        meanInto<Sample>(std::span(samples, n), sums, n, count);
        if (!output.append(samples, starts[k], n)) return 0;
        if (!progress.advance()) return 0;
    }
    return 1;
}

}  // namespace

int averageFiles(std::span<const PlannedSource> records, RunSession& run, std::string_view suffix,
                 MethodStage stage) {
    if (records.empty()) return kMethodRefused;
    std::vector<const PlannedSource*> selected;
    for (const PlannedSource& record : records) selected.push_back(&record);
    SweepwiseStart start;
    if (int result = startSweepwise(run, selected, start); result != kMethodWritten) return result;
    if (stage == StageCheck) return kMethodWritten;
    std::vector<OpenSource>& sources = start.sources;
    const auto& lists = start.lists;
    const auto& starts = start.starts;

    MethodOutput output(run);
    if (!output.chooseName(records[0].file.path, suffix, pathsOf(records))) return kMethodStopped;
    const AbfHeader& first = sources[0].header();
    if (!output.create(first)) return kMethodStopped;
    int done = first.dataFormat != 0 ? averageSweeps<float>(sources, lists, starts, output)
               : sources.size() == 2 ? averagePairs(sources, lists, starts, output)
                                     : averageSweeps<std::int16_t>(sources, lists, starts, output);
    if (!done) return kMethodStopped;

    output.annotate(joinSourceNames(factsOf(records)));
    if (!output.copyTags(sources[0]) || !output.commit()) return kMethodStopped;
    return kMethodWritten;
}
