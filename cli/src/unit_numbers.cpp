/*
 * Formats values and scan times with to_chars and integer arithmetic, so no locale affects the
 * text.
 */
#include "unit_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kMaxDecimals = 12;

}  // namespace

int decimalsForScale(double scale) {
    const double step = std::abs(scale) / 10;
    if (!std::isfinite(step) || step <= 0) return 0;
    // A scale of 0.5 gives a step of 0.05 and 1.3 rounds up to 2 decimals. The small subtraction
    // keeps rounding noise just above a whole number from adding a decimal.
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, kMaxDecimals);
}

std::string decimalText(double value, int decimals) {
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                std::clamp(decimals, 0, kMaxDecimals));
    if (result.ec != std::errc()) {
        result = std::to_chars(text, text + sizeof text, value);
    }
    std::string out(text, result.ptr);
    // Zeros are dropped only after a point, so "100" stays whole while "2.50" becomes "2.5".
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') out.pop_back();
        if (out.back() == '.') out.pop_back();
    }
    if (out == "-0") out = "0";
    return out;
}

std::string scanTimeMs(std::uint64_t index, std::uint64_t scanTenthsUs) {
    // Tenths of a microsecond are ten-thousandths of a millisecond.
    const std::uint64_t tenths = index * scanTenthsUs;
    std::string text = std::to_string(tenths / 10000);
    std::uint64_t fraction = tenths % 10000;
    if (fraction == 0) return text;
    std::string digits = std::to_string(fraction);
    // Restores leading zeros: index 3 at 250 tenths gives 750, padded to "0750" and trimmed to
    // "0.075".
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}
