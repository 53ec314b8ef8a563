/*
 * Pins down the text of floats in three forms, and small string helpers. formatNumber drops
 * trailing zeros, formatFixedWidth pads on the left to a given width, and formatTrimmed keeps the
 * zeros without the padding. The number tests are tables of inputs and exact texts, chosen around
 * the places where rounding, sign or size changes the form.
 */
#include "paramdlg/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct NumberCase {
    float x;
    const char* text;
};

TEST(FormatNumber, FourDigitTable) {
    // Here e is the exponent with the number written as 0.ddd times a power of ten, so 1e10 has e
    // = 11. Positive numbers stay plain for e from -4 to 10, negative ones from -3 to 9: the same
    // digits can be plain with one sign and exponential with the other. Rounding comes before this
    // choice, which is why 9999999e3 turns into 1e10.
    const NumberCase cases[] = {
        {1.5f, "1.5"},
        {1.875f, "1.875"},
        {3.14159f, "3.142"},
        {20.f, "20"},
        {100.f, "100"},
        {12346.f, "12350"},
        {123456789.f, "123500000"},
        {-123456789.f, "-123500000"},
        {-1234567890.f, "-1.235e9"},
        {12345678901.f, "1.235e10"},
        {1e12f, "1e12"},
        {0.05f, "0.05"},
        {-0.05f, "-0.05"},
        {0.0001234f, "0.0001234"},
        {0.00001f, "0.00001"},
        {-0.00001f, "-1e-5"},
        {0.000001234f, "1.234e-6"},
        {2.5e-36f, "0"},
        {0.f, "0"},
        {-0.f, "0"},
        {9999.7f, "10000"},
        {0.1f, "0.1"},
        {0.5f, "0.5"},
        {2.f, "2"},
        {-1.f, "-1"},
        {1e10f, "1e10"},       // e = 11: exponential
        {9999999e3f, "1e10"},  // rounds up across the threshold
        {1234567890.f, "1235000000"},
        {-0.0001234f, "-0.0001234"},
        {-0.00001234f, "-1.234e-5"},  // e = -4 is exponential for a negative number only
        {0.00099996f, "0.001"},       // carry from 0.0009999|6
        {1.00049996f, "1"},
        {1.0005f, "1"},  // the float lies just below the tie
        {0.125f, "0.125"},
        {std::numeric_limits<float>::max(), "3.403e38"},
        {std::numeric_limits<float>::denorm_min(), "0"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatNumber(c.x, 4), c.text);
    }
}

TEST(FormatNumber, TiesRoundAwayFromZeroOnTheExactValue) {
    // 0.125, 2.5 and -0.375 are exact binary fractions: the next digit is a 5 with nothing after.
    EXPECT_EQ(formatNumber(0.125f, 2), "0.13");
    // Rounding half to even would give 2 here.
    EXPECT_EQ(formatNumber(2.5f, 1), "3");
    // Rounding ties upward would give -0.37, so this case fixes the direction as away from zero.
    EXPECT_EQ(formatNumber(-0.375f, 2), "-0.38");
    // 0.15 is slightly above as a float, 0.35 slightly below.
    EXPECT_EQ(formatNumber(0.15f, 1), "0.2");
    EXPECT_EQ(formatNumber(0.35f, 1), "0.3");
}

TEST(FormatFixedWidth, FieldLayout) {
    struct Case {
        float x;
        int n, w;
        const char* text;
    };
    // n is the number of significant digits and w the width. A number that cannot be shown fills
    // the field with w asterisks, as do zero digits. In the last case four digits would need
    // "123.0", five characters for a width of 4; three digits give "123", padded by one space.
    const Case cases[] = {
        {1.5f, 4, 10, "     1.500"},   {12346.f, 4, 10, "     12350"},
        {-0.05f, 4, 10, "  -0.05000"}, {-0.00001f, 4, 10, " -1.000e-5"},
        {0.f, 4, 10, "    0.0000"},    {1e12f, 4, 10, "  1.000e12"},
        {1.5f, 0, 5, "*****"},         {1.5f, 1, 7, "      2"},
        {123.f, 3, 2, "**"},           {-1.f, 1, 1, "*"},
        {123.f, 4, 4, " 123"},  // retried with 3 digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixedWidth(c.x, c.n, c.w), c.text);
    }
}

TEST(FormatTrimmed, KeepsTrailingZeros) {
    // Compare "1.5" from formatNumber and the padded "     1.500" from formatFixedWidth for the
    // same value.
    EXPECT_EQ(formatTrimmed(1.5f, 4), "1.500");
    EXPECT_EQ(formatTrimmed(-1234567890.f, 4), "-1.235e9");
}

TEST(FormatNumber, NonFiniteValuesHaveAText) {
    EXPECT_EQ(formatNumber(std::numeric_limits<float>::infinity(), 4), "inf");
    EXPECT_EQ(formatNumber(-std::numeric_limits<float>::infinity(), 4), "-inf");
    EXPECT_EQ(formatNumber(std::nanf(""), 4), "nan");
}

TEST(TextHelpers, Cases) {
    std::string text = "  a b  ";
    trimSpaces(text);
    EXPECT_EQ(text, "a b");
    text = "   ";
    trimSpaces(text);
    EXPECT_EQ(text, "");

    text = "x";
    deleteChar(text, 0);
    EXPECT_EQ(text, "");
    text = "ab";
    // An index equal to the length deletes nothing, whereas insertChar accepts that index and
    // appends.
    deleteChar(text, 2);
    EXPECT_EQ(text, "ab");
    deleteChar(text, 1);
    EXPECT_EQ(text, "a");

    text = "5";
    insertChar(text, 0, 'N');
    EXPECT_EQ(text, "N5");
    insertChar(text, 2, '!');
    EXPECT_EQ(text, "N5!");
}

}  // namespace
