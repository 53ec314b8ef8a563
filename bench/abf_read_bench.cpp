// Reading a large file sweep by sweep and channel by channel, and opening files whose sweep
// table is long. Memory must stay at a few sweeps however large the file.

#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/reader.h"
#include "big_file.h"

namespace {

// The shape's defaults multiply out to 5000 sweeps * 20000 samples * 2 bytes = 200,000,000 bytes.
const BigFileShape kShape;  // 200 MB of int16 samples

const std::string& bigFile() {
    // The static runs the lambda on the first call only, so both read benchmarks share one file
    // and its making stays out of their timed loops.
    static const std::string path = [] {
        std::string p = benchDirectory() + "/sweepmix-bench-read.abf";
        makeBigFile(p, kShape);
        return p;
    }();
    return path;
}

// Throws instead of returning a closed reader, so the benchmarks can use the header and file
// number unchecked.
AbfReader openForBench(const std::string& path) {
    AbfReader file(path);
    if (!file.isOpen())
        throw std::runtime_error("cannot open " + abfErrorMessage(file.error(), path));
    return file;
}

void reportFigures(benchmark::State& state, std::uint64_t bytesPerIteration) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytesPerIteration));
    // The peak covers the whole process so far: a benchmark run after a hungrier one reports at
    // least that one's figure.
    state.counters["peak_MiB"] = peakResidentMiB();
}

void BM_ReadEverySweep(benchmark::State& state) {
    const std::string& path = bigFile();
    for (auto _ : state) {
        // Opened anew in each iteration, so the time includes opening the file.
        const AbfReader file = openForBench(path);
        std::vector<std::int16_t> sweep(static_cast<std::size_t>(file.header().samplesPerSweep));
        std::int64_t sum = 0;
        for (std::uint32_t s = 1; s <= file.sweepCount(); ++s) {
            if (!abfReadSweep(file.number(), &file.header(), s, sweep.data(), nullptr))
                state.SkipWithError("read failed");
            // One sample of each sweep goes into the sum, which keeps the data in use; the modulo
            // keeps the index inside the buffer.
            sum += sweep[s % sweep.size()];
        }
        benchmark::DoNotOptimize(sum);
    }
    reportFigures(state, kShape.dataBytes());
}
// Real time is measured because waiting for the disk does not count as CPU time.
BENCHMARK(BM_ReadEverySweep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadEveryChannel(benchmark::State& state) {
    const std::string& path = bigFile();
    for (auto _ : state) {
        const AbfReader file = openForBench(path);
        const int channels = file.header().channelCount;
        // samplesPerSweep counts all channels, so with two channels 20000 / 2 = 10000 samples
        // belong to each.
        std::vector<std::int16_t> channel(
            static_cast<std::size_t>(file.header().samplesPerSweep / channels));
        std::int64_t sum = 0;
        for (std::uint32_t s = 1; s <= file.sweepCount(); ++s) {
            for (int p = 0; p < channels; ++p) {
                // The call takes the channel stored at position p of the sampling sequence, not p
                // itself.
                if (!abfReadChannel(file.number(), &file.header(),
                                    file.header().samplingSequence[p], s, channel.data(), nullptr))
                    state.SkipWithError("read failed");
                sum += channel[s % channel.size()];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // All channels together make up the same bytes as the whole sweeps, so the two throughputs can
    // be compared.
    reportFigures(state, kShape.dataBytes());
}
BENCHMARK(BM_ReadEveryChannel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening builds the sweep table from the file's synch section: one entry per event here.
void BM_OpenManyEvents(benchmark::State& state) {
    const auto events = static_cast<std::int32_t>(state.range(0));
    const std::string path = benchDirectory() + "/sweepmix-bench-events.abf";
    makeEventFile(path, events, 64);
    for (auto _ : state) {
        const AbfReader file = openForBench(path);
        benchmark::DoNotOptimize(file.sweepCount());
    }
    // Counting events as items gives a rate per table entry, which stays level across sizes if
    // opening grows linearly.
    state.SetItemsProcessed(state.iterations() * events);
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_OpenManyEvents)
    ->RangeMultiplier(10)
    ->Range(1000, 1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
