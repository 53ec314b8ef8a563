/*
 * Turns raw floats into header integers with a defined result for every input, and decodes two
 * coded settings. The int16 conversion saturates to 32 bits first and then wraps.
 */
#include "old_params.h"

#include <cmath>
#include <limits>

std::int64_t truncToInt64(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact in a double
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    // Exactly -2^63 is still representable, so only smaller values are clamped.
    if (value < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int32_t saturateToInt32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t truncToInt(double value) { return saturateToInt32(truncToInt64(value)); }

// Wraps instead of saturating: 40000 becomes -25536.
std::int16_t lowInt16(std::int64_t value) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint64_t>(value) & 0xFFFFu));
}

std::int64_t safeDivide(std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) return 0;
    // The quotient would be 2^63, one more than the type can hold.
    if (denominator == -1 && numerator == std::numeric_limits<std::int64_t>::min())
        return std::numeric_limits<std::int64_t>::max();
    return numerator / denominator;
}

// Each result is 2 to the power of bits - 1; widths other than 14 and 16 are treated as 12.
std::int32_t resolutionFromBits(float bits) {
    switch (truncToInt(bits)) {
        case 14:
            return 8192;
        case 16:
            return 32768;
        default:
            return 2048;
    }
}

// Unlisted codes, negative ones included, give the same setting as code 3.
Telegraph telegraphFromCode(float code) {
    switch (truncToInt16(code)) {
        case 0:
            return {2, 1};
        case 1:
            return {1, 1};
        case 2:
            return {1, 3};
        case 3:
            return {0, 1};
        case 4:
            return {1, 5};
        default:
            return {0, 1};
    }
}
