// Tick steps of 1, 2 and 5 and their labels.
#include "axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each case pins the finest step of the 1, 2, 5 series whose ticks still number at most maxCount.
// From -1052.5 to 1049.9 a step of 500 gives five ticks, -1000 to 1000; allowing four forces the
// step up to 1000, with three ticks.
TEST(AxisTicks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    struct Case {
        double low, high;
        int maxCount;
        double step;
        double first, last;
    };
    const Case cases[] = {
        {0, 100, 6, 20, 0, 100},
        {0, 100, 11, 10, 0, 100},
        {-1052.5, 1049.9, 5, 500, -1000, 1000},
        {-1052.5, 1049.9, 4, 1000, -1000, 1000},
        {0.0013, 0.0087, 4, 0.002, 0.002, 0.008},
        {-3, -2.9, 3, 0.05, -3, -2.9},
        {0, 1e9, 3, 5e8, 0, 1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        AxisTicks ticks = niceTicks(c.low, c.high, c.maxCount);
        EXPECT_DOUBLE_EQ(ticks.step, c.step);
        // Ends the test here when there are no ticks, as front() and back() below are undefined on
        // an empty vector.
        ASSERT_FALSE(ticks.values.empty());
        EXPECT_LE(static_cast<int>(ticks.values.size()), c.maxCount);
        EXPECT_NEAR(ticks.values.front(), c.first, c.step * 1e-9);
        EXPECT_NEAR(ticks.values.back(), c.last, c.step * 1e-9);
    }
}

// Equal ends, reversed ends, an infinite end and a NaN end must each give an empty list.
TEST(AxisTicks, NoTicksForAnEmptyOrEndlessRange) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(niceTicks(1, 1, 5).values.empty());
    EXPECT_TRUE(niceTicks(2, 1, 5).values.empty());
    EXPECT_TRUE(niceTicks(0, inf, 5).values.empty());
    EXPECT_TRUE(niceTicks(std::nan(""), 1, 5).values.empty());
}

TEST(AxisTicks, LabelsHaveTheDecimalsOfTheStep) {
    struct Case {
        double value, step;
        const char* text;
    };
    // Rounding noise must not show: -1e-17 at a step of 0.1 reads 0.0, without a minus sign. Steps
    // of 1e-12 and 1e16 put the label in exponent form.
    const Case cases[] = {
        {1000, 500, "1000"},  {-0.2, 0.1, "-0.2"},        {0.30000000000000004, 0.1, "0.3"},
        {-1e-17, 0.1, "0.0"}, {0.0025, 0.0005, "0.0025"}, {2e-12, 1e-12, "2e-12"},
        {-0.0, 1, "0"},       {3e16, 1e16, "3e+16"},
    };
    for (const Case& c : cases) EXPECT_EQ(tickLabel(c.value, c.step), c.text) << c.value;
}

}  // namespace
