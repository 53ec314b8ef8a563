#pragma once
// Sample arithmetic of the combine methods, on samples exactly as stored: int16 or float32.
// Int16 differences saturate at the ends of the 16-bit range: a wrapped difference would read as
// a plausible current of the other sign. Sums are exact in 32 bits (30 sources of 32767 fit).
// Float sums round after every addition, in source order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// x - y held within -32768..32767, in 16-bit arithmetic so that the loop vectorises: the wrapped
// difference, unless it overflowed (x and y of different signs, and the result's sign not x's),
// then the end of the range on x's side.
inline std::int16_t saturatingDifference(std::int16_t x, std::int16_t y) {
    const auto ux = static_cast<std::uint16_t>(x);
    const auto uy = static_cast<std::uint16_t>(y);
    const auto wrapped = static_cast<std::uint16_t>(ux - uy);
    const bool overflow = static_cast<std::int16_t>((ux ^ uy) & (ux ^ wrapped)) < 0;
    const auto end = static_cast<std::uint16_t>((ux >> 15) + 0x7FFFu);
    return static_cast<std::int16_t>(overflow ? end : wrapped);
}

// d = x - y, optionally negated, taken exactly and then held within -32768..32767 (so that
// inverting 0 - (-32768) gives -32768, and inverting -32768 - 0 gives 32767). The negated exact
// difference is y - x.
inline std::int16_t differenceOf(std::int16_t x, std::int16_t y, bool invert) {
    return invert ? saturatingDifference(y, x) : saturatingDifference(x, y);
}

inline float differenceOf(float x, float y, bool invert) {
    float d = x - y;
    return invert ? d * -1.0f : d;
}

// x[j] = x[j] - y[j] for the first n samples.
// The two directions are separate loops, each free of a branch per sample.
template <typename Sample>
void subtractInPlace(std::span<Sample> x, std::span<const Sample> y, std::size_t n, bool invert) {
    if (invert) {
        for (std::size_t j = 0; j < n; ++j) x[j] = differenceOf(x[j], y[j], true);
    } else {
        for (std::size_t j = 0; j < n; ++j) x[j] = differenceOf(x[j], y[j], false);
    }
}

// The sum type of a sample type: exact for int16, float32 for float.
template <typename Sample>
using SumOf = std::conditional_t<std::is_same_v<Sample, std::int16_t>, std::int32_t, float>;

template <typename Sample>
void addInto(std::span<SumOf<Sample>> sums, std::span<const Sample> samples, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) sums[j] += samples[j];
}

// sums[j] = samples[j] for the first n samples, as adding them to zero sums would give (a float
// -0 becomes +0).
template <typename Sample>
void startSums(std::span<SumOf<Sample>> sums, std::span<const Sample> samples, std::size_t n) {
    for (std::size_t j = 0; j < n; ++j) sums[j] = SumOf<Sample>{} + samples[j];
}

// The int16 mean of two samples, truncated toward zero, in 16-bit arithmetic so that the loop
// vectorises: the floor of the mean without overflow, plus one when the sum is odd and negative.
inline std::int16_t meanOfPair(std::int16_t a, std::int16_t b) {
    const auto x = static_cast<std::uint16_t>(a ^ b);
    const auto floor = static_cast<std::int16_t>(
        (a & b) + static_cast<std::int16_t>(static_cast<std::int16_t>(x) >> 1));
    const auto negative = static_cast<std::uint16_t>(static_cast<std::uint16_t>(floor) >> 15);
    return static_cast<std::int16_t>(floor + (negative & x & 1u));
}

// Integer means truncate toward zero (-7 / 2 is -3), as C++ division does. A pair of int16 files
// takes meanOfPair instead.
template <typename Sample>
void meanInto(std::span<Sample> means, std::span<const SumOf<Sample>> sums, std::size_t n,
              int count) {
    for (std::size_t j = 0; j < n; ++j) {
        if constexpr (std::is_same_v<Sample, float>) {
            means[j] = sums[j] / static_cast<float>(count);
        } else {
            // Exact: a 32-bit sum over a small count divides without a rounding that could cross
            // an integer, and the truncation of the double agrees with integer division. Unlike an
            // integer division it vectorises.
            means[j] = static_cast<Sample>(static_cast<std::int32_t>(static_cast<double>(sums[j]) /
                                                                     static_cast<double>(count)));
        }
    }
}
