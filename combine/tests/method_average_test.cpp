/*
 * Checks the averaging of sweeps from several recordings, from the bare arithmetic up to whole
 * output files. The file-level tests write small sources, run averageFiles over them and read back
 * the output, which is named after the first source plus the given suffix. Sweeps are matched by
 * their place in each source's list, and the first source supplies the times, the tags and the
 * header, so the order of the addSource calls matters. Two further tests compare meanInto and
 * meanOfPair directly with C++ integer division over wide ranges of input.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "combine/methods.h"
#include "method_test_support.h"
#include "sample_math.h"

namespace methodtest {
namespace {

using AverageFiles = MethodTest;

TEST_F(AverageFiles, Int16MeansAreExactAndTruncatedTowardZero) {
    addSource("a.abf", episodic({{30000, -3, 3, -32768, 32767, 1}}));
    addSource("b.abf", episodic({{30000, -4, 4, -32767, -32768, 0}}));
    EXPECT_EQ(averageFiles(sources(), TestRun().get(), "-averaged"), 1);
    // The sums are 60000, -7, 7, -65535, -1 and 1. The first does not fit int16, so adding in 16
    // bits would wrap. Halving -7 must give -3 and halving -1 must give 0, where rounding down
    // would give -4 and -1.
    EXPECT_EQ(readWritten(path("a-averaged.abf")).sweeps16,
              (Sweeps16{{30000, -3, 3, -32767, 0, 0}}));
    EXPECT_TRUE(messages().empty());
}

// Every sum two int16 sources can give, and sums of three, divide as C++ integer division does.
TEST(MeanInto, Int16MeansOfEveryPairSumTruncateTowardZero) {
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        std::vector<std::int32_t> sums;
        // For two sources the sums run from -65536 to 65534, for three from -98304 to 98301, so
        // they are held in int32 while each mean fits int16 again.
        for (std::int32_t sum = -32768 * count; sum <= 32767 * count; ++sum) sums.push_back(sum);
        std::vector<std::int16_t> means(sums.size());
        meanInto<std::int16_t>(means, sums, sums.size(), count);
        for (std::size_t j = 0; j < sums.size(); ++j)
            ASSERT_EQ(means[j], static_cast<std::int16_t>(sums[j] / count)) << sums[j];
    }
}

// A shorter sweep adds nothing beyond its end; the output sweep is as long as the last file's.
// Gap-free recordings are read as pseudo-sweeps of 8192 samples, the last one shorter.
TEST_F(AverageFiles, LastSweepsOfDifferentLengths) {
    // The 8192 leading samples fill the first pseudo-sweep, so lastSweep becomes sweep 2, the one
    // the tests below select.
    const auto file = [](std::vector<std::int16_t> lastSweep) {
        std::vector<std::int16_t> all(8192, 10);
        all.insert(all.end(), lastSweep.begin(), lastSweep.end());
        return AbfFixture().mode(ModeContinuous).samples(all);
    };
    // The divisor stays the number of sources even where a shorter sweep has run out. In the first
    // case the third sample is 5 / 2 = 2, not 5. In the last case the means are 11 / 3 = 3, -7 / 3
    // = -2 and 5 / 3 = 1.
    const struct {
        std::vector<std::vector<std::int16_t>> lastSweeps;
        std::vector<std::int16_t> mean;
    } cases[] = {
        {{{1, -3}, {3, -4, 5}}, {2, -3, 2}},
        {{{3, -4, 5}, {1, -3}}, {2, -3}},
        {{{1, -3}, {3, -4, 5}, {7}}, {3}},
        {{{7}, {1, -3}, {3, -4, 5}}, {3, -2, 1}},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::string prefix = "case" + std::to_string(++number);
        SCOPED_TRACE(prefix);
        // Without this the sources of earlier cases would be averaged in as well.
        clearSources();
        for (std::size_t i = 0; i < c.lastSweeps.size(); ++i)
            addSource(prefix + "-" + std::to_string(i) + ".abf", file(c.lastSweeps[i]), "2");
        EXPECT_EQ(averageFiles(sources(), TestRun().get(), "-averaged"), 1);
        const Written out = readWritten(path(prefix + "-0-averaged.abf"));
        EXPECT_EQ(out.sweeps16, Sweeps16{c.mean});
        EXPECT_TRUE(messages().empty());
    }
}

// The pair mean in 16-bit arithmetic against the division of the 32-bit sum: every first sample
// with second samples at the ends of the range, around zero, around the first, and scattered.
TEST(MeanOfPair, EqualsTheTruncatedMeanOfTheSum) {
    std::uint32_t scatter = 12345;
    for (std::int32_t a = -32768; a <= 32767; ++a) {
        std::vector<std::int32_t> seconds = {-32768, -32767, -2, -1, 0, 1, 2, 32766, 32767};
        // The clamp keeps a + d inside int16 near the ends of the range; the duplicates it makes
        // there do no harm.
        for (std::int32_t d = -3; d <= 3; ++d) seconds.push_back(std::clamp(a + d, -32768, 32767));
        for (int r = 0; r < 16; ++r) {
            // The seed is fixed and unsigned overflow wraps, so each run tries the same values and
            // a failure can be repeated.
            scatter = scatter * 1664525u + 1013904223u;
            seconds.push_back(static_cast<std::int16_t>(scatter >> 16));
        }
        for (std::int32_t b : seconds) {
            const auto mean =
                meanOfPair(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b));
            ASSERT_EQ(mean, static_cast<std::int16_t>((a + b) / 2)) << a << " " << b;
        }
    }
}

TEST_F(AverageFiles, FloatSumsRoundAfterEveryAdditionInSourceOrder) {
    // 1e8 + 1 rounds back to 1e8 in float32, so the first mean is 0, not 1/3.
    addSource("a.abf", episodicFloat({{1e8f, 0.5f}}));
    addSource("b.abf", episodicFloat({{1.0f, 0.25f}}));
    // The order of the sources matters: adding -1e8 before the 1 would leave 1 and a mean of 1/3.
    // The second column, 0.5 + 0.25 + 0.75 = 1.5, is exact and gives 0.5.
    addSource("c.abf", episodicFloat({{-1e8f, 0.75f}}));
    EXPECT_EQ(averageFiles(sources(), TestRun().get(), "-averaged"), 1);
    EXPECT_EQ(readWritten(path("a-averaged.abf")).sweepsF, (SweepsF{{0.0f, 0.5f}}));
}

TEST_F(AverageFiles, KthListedSweepsAreAveragedWithTheFirstFilesStartsTagsAndHeader) {
    auto a = episodic(makeSweeps(20, 4, [](int s, int j) { return std::int16_t(s * 10 + j); }));
    a.sampleInterval(50).date(20240102).tags({{5, "first a", 1, 0}, {700, "second a", 1, 0}});
    std::vector<std::int32_t> bStarts;
    // These starts differ from the first file's steps of 1000, so a time taken from b would show
    // in the output.
    for (int s = 0; s < 20; ++s) bStarts.push_back(7 * s + 3);
    auto b = episodic(makeSweeps(20, 4, [](int s, int j) { return std::int16_t(s * 100 + j); }),
                      bStarts);
    b.sampleInterval(50).date(20240309).tags({{9, "b only", 1, 0}});
    addSource("a.abf", a, "1..10");
    addSource("b.abf", b, "11..20");

    EXPECT_EQ(averageFiles(sources(), TestRun().get(), "-averaged"), 1);
    Written out = readWritten(path("a-averaged.abf"));
    Sweeps16 expected;
    std::vector<std::int32_t> starts;
    // Sweep k of a is paired with sweep k + 10 of b. For k = 1 and j = 0 that is (10 + 1100) / 2 =
    // 555.
    for (int k = 1; k <= 10; ++k) {
        expected.push_back({});
        for (int j = 0; j < 4; ++j)
            expected.back().push_back(std::int16_t((k * 10 + j + (k + 10) * 100 + j) / 2));
        starts.push_back((k - 1) * 1000);
    }
    EXPECT_EQ(out.sweeps16, expected);
    EXPECT_EQ(out.starts, starts);
    EXPECT_EQ(out.tags, (std::vector<Tag>{{0, "a,b"}, {5, "first a"}, {700, "second a"}}));
    EXPECT_EQ(out.comment, "a,b");
    EXPECT_EQ(out.header.startDate, 20240102);
    EXPECT_EQ(out.header.sampleInterval, 50.0f);

    ASSERT_EQ(host_.progress().size(), 1u);
    // Progress counts the 10 output sweeps, not the 20 sweeps read for them.
    EXPECT_EQ(host_.progress()[0].total, 10);
    EXPECT_EQ(host_.progress()[0].position, 10);
    EXPECT_TRUE(host_.progress()[0].ended);
}

}  // namespace
}  // namespace methodtest
