/*
 * Pins down the text forms of numbers: how many decimals a scale deserves, how a value is rounded
 * and trimmed, and how a sample's time is written.
 */
#include "unit_numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitNumbers, DecimalsKeepATenthOfACount) {
    // A tenth of 0.61 is about 0.06, which needs 2 decimals; a tenth of 10 is 1, which needs none.
    // The result stays within 0 to 12, and a scale of 0 gives 0.
    const struct {
        double scale;
        int decimals;
    } cases[] = {{0.6103515625, 2}, {-0.6103515625, 2}, {1, 1}, {10, 0}, {0.001, 4}, {0, 0},
                 {1e-30, 12},       {1e30, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(decimalsForScale(c.scale), c.decimals);
    }
}

TEST(UnitNumbers, DecimalTextDropsTrailingZerosAndNegativeZero) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {{-312.5, 2, "-312.5"},
                 {5, 1, "5"},
                 {-0.001, 2, "0"},
                 {0.126, 2, "0.13"},
                 {1e20, 2, "100000000000000000000"},
                 {-7.25, 0, "-7"},
                 {0, 3, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decimalText(c.value, c.decimals), c.text);
    }
}

TEST(UnitNumbers, ScanTimesAreExact) {
    // The second argument counts ten-thousandths of a millisecond: 3 * 500 = 1500 gives 0.15.
    EXPECT_EQ(scanTimeMs(0, 500), "0");
    EXPECT_EQ(scanTimeMs(3, 500), "0.15");
    EXPECT_EQ(scanTimeMs(468, 500), "23.4");
    EXPECT_EQ(scanTimeMs(7, 333), "0.2331");
    EXPECT_EQ(scanTimeMs(20000, 1000), "2000");
}

}  // namespace
