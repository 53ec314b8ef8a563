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
int averagePairs(std::vector<OpenSource>& sources,
                 const std::vector<std::vector<std::uint32_t>>& lists,
                 const std::vector<std::uint32_t>& starts, MethodOutput& output) {
    const std::size_t capacity = std::max(sources[0].sweepCapacity(), sources[1].sweepCapacity());
    std::vector<std::int16_t> a;
    std::vector<std::int16_t> b;
    if (!output.allocate(a, capacity) || !output.allocate(b, capacity)) return 0;

    RunProgress progress(output.run(), static_cast<std::int64_t>(lists[0].size()), output.name());
    for (std::size_t k = 0; k < lists[0].size(); ++k) {
        std::uint32_t n = 0;
        if (!readSweep(sources[0], lists[0][k], a.data(), n)) return 0;
        if (!readSweep(sources[1], lists[1][k], b.data(), n)) return 0;
        // A shorter first sweep is followed by zeros in its buffer, which add nothing, as in
        // the sums of more files; the output sweep has the second sweep's length.
        for (std::size_t j = 0; j < n; ++j) a[j] = meanOfPair(a[j], b[j]);
        if (!output.append(a.data(), starts[k], n)) return 0;
        if (!progress.advance()) return 0;
    }
    return 1;
}

template <typename Sample>
int averageSweeps(std::vector<OpenSource>& sources,
                  const std::vector<std::vector<std::uint32_t>>& lists,
                  const std::vector<std::uint32_t>& starts, MethodOutput& output) {
    std::size_t capacity = 0;
    for (const OpenSource& source : sources) capacity = std::max(capacity, source.sweepCapacity());
    std::vector<Sample> samples;  // one sweep read, then its mean
    std::vector<SumOf<Sample>> sums;
    if (!output.allocate(samples, capacity) || !output.allocate(sums, capacity)) return 0;

    const int count = static_cast<int>(sources.size());
    RunProgress progress(output.run(), static_cast<std::int64_t>(lists[0].size()), output.name());
    for (std::size_t k = 0; k < lists[0].size(); ++k) {
        // sums hold every source read so far up to `summed`; a longer sweep later adds to zeros.
        std::uint32_t n = 0;
        std::uint32_t summed = 0;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (!readSweep(sources[i], lists[i][k], samples.data(), n)) return 0;
            if (i == 0) {
                startSums<Sample>(sums, samples, n);
                summed = n;
                continue;
            }
            if (n > summed) {
                std::fill(sums.begin() + summed, sums.begin() + n, SumOf<Sample>{});
                summed = n;
            }
            addInto<Sample>(sums, samples, n);
        }
        // The output sweep has the length of the last source's.
        meanInto<Sample>(samples, sums, n, count);
        if (!output.append(samples.data(), starts[k], n)) return 0;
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
