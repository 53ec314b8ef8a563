// The per-column minimum and maximum against a direct computation, sample by sample.
#include "view/decimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Column of each sample by the definition: i * columns / span, rounded down.
template <typename T>
std::vector<ColumnRange> direct(const std::vector<T>& samples, std::size_t span, int columns) {
    std::vector<ColumnRange> ranges(static_cast<std::size_t>(columns));
    for (std::size_t i = 0; i < samples.size() && i < span; ++i) {
        const float v = static_cast<float>(samples[i]);
        if (!std::isfinite(v)) continue;
        ColumnRange& r = ranges[i * static_cast<std::size_t>(columns) / span];
        r.low = std::min(r.low, v);
        r.high = std::max(r.high, v);
    }
    return ranges;
}

void expectSame(const std::vector<ColumnRange>& got, const std::vector<ColumnRange>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t c = 0; c < got.size(); ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        ASSERT_EQ(got[c].empty(), want[c].empty());
        if (want[c].empty()) continue;
        ASSERT_EQ(got[c].low, want[c].low);
        ASSERT_EQ(got[c].high, want[c].high);
    }
}

TEST(Decimate, LongSweepMatchesTheDirectComputation) {
    // A random walk with spikes: every column's extremes differ.
    constexpr std::size_t kSamples = 3'000'017;
    std::mt19937 random(7);
    std::vector<std::int16_t> samples(kSamples);
    int level = 0;
    for (std::size_t i = 0; i < kSamples; ++i) {
        level = std::clamp(level + static_cast<int>(random() % 21) - 10, -30000, 30000);
        samples[i] = static_cast<std::int16_t>(i % 100003 == 0 ? 32767 : level);
    }
    struct Case {
        std::size_t span;
        int columns;
    };
    // Columns that divide the span and that do not; a span beyond the samples (a shorter
    // sweep); more columns than samples; one column.
    const Case cases[] = {{kSamples, 997},     {kSamples, 1000},     {kSamples, 1},
                          {kSamples * 2, 640}, {kSamples - 5, 4096}, {kSamples, 5'000'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE("span " + std::to_string(c.span) + ", columns " + std::to_string(c.columns));
        expectSame(decimateMinMax(samples, c.span, c.columns), direct(samples, c.span, c.columns));
    }
}

TEST(Decimate, FloatSamplesSkipNanAndInfinities) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> samples(1000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::sin(static_cast<float>(i) / 30);
    samples[10] = nan;
    samples[11] = inf;
    samples[12] = -inf;
    for (std::size_t i = 100; i < 200; ++i) samples[i] = nan;  // whole columns without a value
    const std::vector<ColumnRange> got = decimateMinMax(samples, samples.size(), 50);
    expectSame(got, direct(samples, samples.size(), 50));
    EXPECT_TRUE(got[5].empty());
    EXPECT_FALSE(got[0].empty());
}

TEST(Decimate, NothingToSplitGivesNoColumns) {
    const std::vector<std::int16_t> samples{1, 2, 3};
    EXPECT_TRUE(decimateMinMax(samples, 0, 10).empty());
    EXPECT_TRUE(decimateMinMax(samples, 3, 0).empty());
    const std::vector<ColumnRange> none = decimateMinMax(std::span<const std::int16_t>(), 4, 2);
    ASSERT_EQ(none.size(), 2u);
    EXPECT_TRUE(none[0].empty() && none[1].empty());
}

}  // namespace
