// Averaging two large files end to end, as the Go command runs it, on the headless platform:
// two 200 MB sources read sweep by sweep, a 200 MB output written and committed. Memory must
// stay at a few sweeps.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "appmodel/platform_host.h"
#include "appmodel/selection.h"
#include "big_file.h"
#include "combine/methods.h"
#include "combine/source_facts.h"
#include "combine/source_file.h"
#include "platform/headless.h"

namespace {

const BigFileShape kShape;  // 200 MB of int16 samples per source

// The source with every sweep, as a plan gives a list of "1..".
PlannedSource describedSource(const std::string& path) {
    makeBigFile(path, kShape);
    PlannedSource source;
    if (readSourceFacts(source.file, path, nullptr) != 1)
        throw std::runtime_error("cannot describe " + path);
    for (std::int32_t sweep = 1; sweep <= source.file.sweepTotal; ++sweep)
        source.sweeps.push_back(static_cast<std::uint32_t>(sweep));
    return source;
}

void BM_AverageTwoLargeFiles(benchmark::State& state) {
    HeadlessPlatform ui;
    PlatformScope scope(ui);
    const std::string dir = benchDirectory();
    const std::vector<PlannedSource> sources{describedSource(dir + "/sweepmix-bench-read.abf"),
                                             describedSource(dir + "/sweepmix-bench-b.abf")};
    const std::string output = dir + "/sweepmix-bench-read-averaged.abf";

    for (auto _ : state) {
        state.PauseTiming();
        std::remove(output.c_str());  // no overwrite question
        state.ResumeTiming();
        if (averageFiles(sources, PlatformRun().get(), "-averaged") != 1) {
            state.SkipWithError("averaging failed");
            break;
        }
    }
    std::remove(output.c_str());
    // Bytes of both sources read, plus the output written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 3 * kShape.dataBytes()));
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["messages"] = static_cast<double>(ui.messages().size());
}
BENCHMARK(BM_AverageTwoLargeFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
