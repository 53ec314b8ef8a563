// Sweep lists long enough to show how parsing grows with the list and the text.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sweeplist/sweeplist.h"

namespace {

std::vector<char> textBuffer(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.resize(text.size() + 16, '\0');
    return buffer;
}

void runListValues(benchmark::State& state, const std::string& text, std::uint32_t upper) {
    std::size_t count = 0;
    for (auto _ : state) {
        std::vector<char> buffer = textBuffer(text);
        count = listValues(buffer.data(), buffer.size(), 1, upper).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    state.counters["values"] = static_cast<double>(count);
    state.counters["text_bytes"] = static_cast<double>(text.size());
}

// One range: "1..N".
void BM_Range(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    runListValues(state, "1..", n);
}
BENCHMARK(BM_Range)->RangeMultiplier(10)->Range(1000, 1000000);

// Every value written out: "1,2,3,...,N".
void BM_CommaList(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    std::string text;
    for (std::uint32_t v = 1; v <= n; ++v) text += std::to_string(v) + ",";
    runListValues(state, text, n);
}
BENCHMARK(BM_CommaList)->RangeMultiplier(10)->Range(100, 100000);

// A long range with many single exclusions: "1..N,X2,4,6,...".
void BM_Exclusions(benchmark::State& state) {
    const std::uint32_t n = 100000;
    auto excluded = static_cast<std::uint32_t>(state.range(0));
    std::string text = "1..100000,X";
    for (std::uint32_t k = 1; k <= excluded; ++k) text += std::to_string(2 * k) + ",";
    runListValues(state, text, n);
}
BENCHMARK(BM_Exclusions)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond);

// Many overlapping ranges, the largest list a short text can ask for: "1..N,1..N,...".
void BM_RepeatedRanges(benchmark::State& state) {
    const std::uint32_t n = 10000;
    std::string text;
    for (std::int64_t k = 0; k < state.range(0); ++k) text += "1..10000,";
    runListValues(state, text, n);
}
BENCHMARK(BM_RepeatedRanges)->RangeMultiplier(4)->Range(1, 256)->Unit(benchmark::kMillisecond);

// The per-value access pattern: count once, then ask listint for each k, which re-parses the
// text every time (quadratic in the list length).
void BM_EveryIndex(benchmark::State& state) {
    auto n = static_cast<std::uint32_t>(state.range(0));
    const std::string text = "1.." + std::to_string(n);
    for (auto _ : state) {
        std::vector<char> buffer = textBuffer(text);
        std::uint32_t index = 0;
        std::uint32_t count = listint(buffer.data(), buffer.size(), &index, 1, n);
        std::uint64_t sum = 0;
        for (std::uint32_t k = 1; k <= count; ++k) {
            index = k;
            listint(buffer.data(), buffer.size(), &index, 1, n);
            sum += index;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_EveryIndex)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond);

}  // namespace
