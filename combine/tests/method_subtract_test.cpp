/*
 * Checks the subtraction of a baseline sweep or of a second file, from the sample arithmetic up to
 * the written file. Most tests build small sources, run a method and read the output back to
 * compare samples, starts and tags. One test skips files and drives the in-place loop directly
 * over the full 16-bit range. The method tests rely on the fixture to check afterwards that
 * sources are unchanged and nothing is left open.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "combine/methods.h"
#include "method_test_support.h"
#include "sample_math.h"

namespace methodtest {
namespace {

using Subtraction = MethodTest;

// The values are chosen to pass the 16-bit limits: 30000 - (-10000) = 40000 is held at 32767, and
// inverted, -40000 is held at -32768. Inverting must happen before the limit is applied: 0 - 32768
// negated in 16 bits would have no valid result, while the exact 32768 becomes 32767.
TEST_F(Subtraction, Int16DifferencesSaturateAndInvert) {
    // sweep 1 is the baseline y, sweep 2 the sweep x.
    addSource("a.abf",
              episodic({{-10000, 0, -32768, 7, -32768},  //
                        {30000, -32768, 0, 5, 32767}}),
              "2");
    // The two runs use different suffixes, so the second does not meet the first's output and ask
    // about it.
    EXPECT_EQ(subtractBaseline(sources()[0], 1, false, TestRun().get(), "-plain"), 1);
    EXPECT_EQ(subtractBaseline(sources()[0], 1, true, TestRun().get(), "-inverted"), 1);
    EXPECT_EQ(readWritten(path("a-plain.abf")).sweeps16,
              (Sweeps16{{32767, -32768, 32767, -2, 32767}}));
    EXPECT_EQ(readWritten(path("a-inverted.abf")).sweeps16,
              (Sweeps16{{-32768, 32767, -32768, 2, -32768}}));
    EXPECT_TRUE(messages().empty());
}

// Every x against the values where 16-bit differences overflow or change sign, in both
// directions, through the loop the methods run (a length that leaves a remainder after whole
// vectors): the exact difference held within -32768..32767.
TEST(SubtractInPlace, Int16DifferencesEqualTheExactDifferenceHeldInRange) {
    const std::vector<std::int32_t> ys = {-32768, -32767, -16385, -16384, -2,    -1,   0,
                                          1,      2,      16383,  16384,  32766, 32767};
    std::vector<std::int16_t> xs;
    // The counter is 32 bits wide because a 16-bit one could never pass 32767 and end the loop.
    for (std::int32_t x = -32768; x <= 32767; ++x) xs.push_back(static_cast<std::int16_t>(x));
    xs.push_back(-32768);  // 65537 samples
    for (bool invert : {false, true}) {
        for (std::int32_t y : ys) {
            SCOPED_TRACE(testing::Message() << "y " << y << " invert " << invert);
            // A fresh copy for each baseline, since the subtraction overwrites its input.
            std::vector<std::int16_t> got = xs;
            const std::vector<std::int16_t> baseline(xs.size(), static_cast<std::int16_t>(y));
            subtractInPlace<std::int16_t>(got, baseline, got.size(), invert);
            for (std::size_t j = 0; j < xs.size(); ++j) {
                // Worked out in 32 bits, where even the extreme 32767 - (-32768) = 65535 is exact,
                // and only then limited.
                const std::int32_t d = invert ? y - xs[j] : xs[j] - y;
                ASSERT_EQ(got[j], std::clamp(d, -32768, 32767)) << "x " << xs[j];
            }
        }
    }
}

TEST_F(Subtraction, FloatDifferencesInvertToBaselineMinusSweep) {
    addSource("a.abf", episodicFloat({{0.25f, -1.0f}, {1.5f, 2.0f}}), "2");
    EXPECT_EQ(subtractBaseline(sources()[0], 1, true, TestRun().get(), "-subtracted"), 1);
    // 0.25 - 1.5 = -1.25 and -1 - 2 = -3. These values are exact in binary, so comparing floats
    // for equality is sound here.
    EXPECT_EQ(readWritten(path("a-subtracted.abf")).sweepsF, (SweepsF{{-1.25f, -3.0f}}));
}

TEST_F(Subtraction, BaselineInsideTheListGivesAZeroSweepAtItsPlace) {
    auto a = episodic({{10, 20}, {1, 2}, {-5, 7}}, {100, 2000, 30000});
    a.tags({{42, "stim", 1, 0}});
    addSource("a.abf", a, "1..3");
    // Sweep 2 is both baseline and listed, so it must still be subtracted unchanged from sweep 3:
    // {-5 - 1, 7 - 2} = {-6, 5}, not from a version already turned to zeros.
    EXPECT_EQ(subtractBaseline(sources()[0], 2, false, TestRun().get(), "-subtracted"), 1);
    Written out = readWritten(path("a-subtracted.abf"));
    EXPECT_EQ(out.sweeps16, (Sweeps16{{9, 18}, {0, 0}, {-6, 5}}));
    EXPECT_EQ(out.starts, (std::vector<std::int32_t>{100, 2000, 30000}));
    // The method's own tag, at the first output sweep's start, comes before the source's tag even
    // though its time, 100, is later than 42.
    EXPECT_EQ(out.tags, (std::vector<Tag>{{100, "a"}, {42, "stim"}}));
}

TEST_F(Subtraction, TwoFilesSubtractTheKthListedSweepsWithTheFirstFilesStartsAndTags) {
    auto a = episodic(makeSweeps(5, 3, [](int s, int j) { return std::int16_t(s * 1000 + j); }),
                      {11, 22, 33, 44, 55});
    a.tags({{1, "a tag", 1, 0}});
    auto b = episodic(makeSweeps(10, 3, [](int s, int j) { return std::int16_t(s * 10 + 2 * j); }));
    b.tags({{2, "b tag", 1, 0}});
    addSource("a.abf", a, "1..5");
    addSource("b.abf", b, "6..10");

    EXPECT_EQ(subtractFiles(sources()[0], sources()[1], false, TestRun().get(), "-subtracted"), 1);
    Written out = readWritten(path("a-subtracted.abf"));
    Sweeps16 expected;
    // Listed sweep k of the first file meets sweep k + 5 of the second. For k = 1 and j = 0 that
    // is 1000 - 60 = 940.
    for (int k = 1; k <= 5; ++k) {
        expected.push_back({});
        for (int j = 0; j < 3; ++j)
            expected.back().push_back(std::int16_t(k * 1000 + j - ((k + 5) * 10 + 2 * j)));
    }
    EXPECT_EQ(out.sweeps16, expected);
    EXPECT_EQ(out.starts, (std::vector<std::int32_t>{11, 22, 33, 44, 55}));
    // The added tag names both sources, but the second file's own tag is not carried over.
    EXPECT_EQ(out.tags, (std::vector<Tag>{{11, "a,b"}, {1, "a tag"}}));
}

}  // namespace
}  // namespace methodtest
