// Writing a large file sweep by sweep and committing its header. Memory must stay at a few
// sweeps however many sweeps are appended.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "big_file.h"

namespace {

const BigFileShape kShape;  // 200 MB of int16 samples

// The header of a large source file, as the combine engine starts its output from.
AbfHeader sourceHeader() {
    const std::string path = benchDirectory() + "/sweepmix-bench-read.abf";
    makeBigFile(path, kShape);
    AbfHeader header;
    std::memset(static_cast<void*>(&header), 0, sizeof header);
    int number = -1;
    if (!abfOpenForReading(path.c_str(), &number, HeaderOnlyRead, &header, nullptr, nullptr))
        throw std::runtime_error("cannot open " + path);
    abfCloseFile(number);
    return header;
}

void BM_WriteLargeFile(benchmark::State& state) {
    const AbfHeader source = sourceHeader();
    const std::string path = benchDirectory() + "/sweepmix-bench-write.abf";
    std::vector<std::int16_t> sweep(static_cast<std::size_t>(kShape.samplesPerSweep));
    for (std::size_t i = 0; i < sweep.size(); ++i) sweep[i] = static_cast<std::int16_t>(i & 0x7FFF);
    const std::uint32_t sweepUnits = 100000;

    for (auto _ : state) {
        AbfHeader header = source;
        int number = -1;
        AbfErrorCode code = 0;
        if (!abfOpenForWriting(path.c_str(), &number, 0, &header, &code)) {
            state.SkipWithError("cannot open the output");
            break;
        }
        bool ok = true;
        for (std::int32_t s = 0; ok && s < kShape.sweeps; ++s) {
            ok = abfAppendSweep(number, &header, 0, sweep.data(), std::uint32_t(s) * sweepUnits,
                                std::uint32_t(kShape.samplesPerSweep), &code);
        }
        ok = ok && abfCommitHeader(number, &header, &code);
        abfCloseFile(number);
        if (!ok) {
            state.SkipWithError(("write failed: " + std::to_string(code)).c_str());
            break;
        }
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kShape.dataBytes()));
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_WriteLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
