#pragma once
// The parameter block of the two data-file layouts that predate ABF, and the small value
// conversions their readers share. P[n] is the n-th 32-bit float of the block; P[0]..P[79]
// come from the start of the file, later ranges from further header areas, and anything not
// read from the file is 0.0.

#include <array>
#include <cstdint>

inline constexpr int kOldParamCount = 260;
using OldParams = std::array<float, kOldParamCount>;

// Truncates toward zero. NaN gives 0 and values beyond the target range saturate, so hostile
// parameters never reach an undefined conversion.
std::int64_t truncToInt64(double value);
std::int32_t truncToInt(double value);
// Narrows to 32 bits, saturating; counts computed in 64 bits land here.
std::int32_t saturateToInt32(std::int64_t value);
// Keeps the low 16 bits, as an int16 header field does.
std::int16_t lowInt16(std::int64_t value);
// trunc(value) stored into an int16 field.
inline std::int16_t truncToInt16(double value) { return lowInt16(truncToInt(value)); }
// Integer division that gives 0 for a zero divisor and saturates instead of overflowing.
std::int64_t safeDivide(std::int64_t numerator, std::int64_t denominator);

// Converter counts for a converter bit width.
std::int32_t resolutionFromBits(float bits);

struct Telegraph {
    std::int16_t enable;
    std::int16_t instrument;
};
// Amplifier telegraph setting coded by one parameter of the older layouts.
Telegraph telegraphFromCode(float code);
