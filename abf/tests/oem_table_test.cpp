#include "oem_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(OemTable, SharedHalfIsUnchanged) {
    for (int b = 0; b < 0x80; ++b) EXPECT_EQ(oemToAnsi(static_cast<std::uint8_t>(b)), b);
}

TEST(OemTable, UpperHalfMapsToPrintableAnsi) {
    // 1252 has no characters at these codes, and C1 controls are never a result.
    const std::uint8_t holes[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int b = 0x80; b < 0x100; ++b) {
        SCOPED_TRACE(b);
        std::uint8_t out = oemToAnsi(static_cast<std::uint8_t>(b));
        EXPECT_GE(out, 0x20);
        EXPECT_NE(out, 0x7F);
        for (std::uint8_t hole : holes) EXPECT_NE(out, hole);
    }
}

TEST(OemTable, ConvertsTextInPlace) {
    // Umlauts, degree, micro, plus-minus, sharp s and a box line, in code page 437.
    char text[] =
        "\x9a"
        "ber 5\xf8"
        "C \xe6"
        "A \xf1"
        "1 \x81"
        "\xe1\xc4";
    const char expected[] =
        "\xdc"
        "ber 5\xb0"
        "C \xb5"
        "A \xb1"
        "1 \xfc"
        "\xdf-";
    oemToAnsiInPlace(text, sizeof text - 1);
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

}  // namespace
