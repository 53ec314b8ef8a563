/*
 * Reduces a run of samples to one lowest-to-highest range per column, so that a long sweep can be
 * drawn in few lines and still show its spikes. Both decimateMinMax overloads go through one
 * template, which cuts the samples into neighbouring stretches and takes the int16 or the float
 * rangeOf by sample type.
 */
#include "view/decimate.h"

#include <algorithm>
#include <cmath>

namespace {

// First sample of column c: the smallest i with i * columns >= c * span.
std::size_t columnStart(std::uint64_t column, std::uint64_t span, std::uint64_t columns) {
    // Rounds up: 10 samples in 4 columns start at 0, 3, 5 and 8, and column 4 gives 10, the end.
    return static_cast<std::size_t>((column * span + columns - 1) / columns);
}

// int16 samples are always finite: the inner loop stays in integers, a plain loop the compiler
// can vectorise.
ColumnRange rangeOf(const std::int16_t* first, const std::int16_t* last) {
    if (first == last) return {};
    std::int16_t low = *first, high = *first;
    for (const std::int16_t* p = first; p != last; ++p) {
        low = std::min(low, *p);
        high = std::max(high, *p);
    }
    return {static_cast<float>(low), static_cast<float>(high)};
}

ColumnRange rangeOf(const float* first, const float* last) {
    ColumnRange range;
    for (const float* p = first; p != last; ++p) {
        // NaN and infinity are skipped, so a stretch without a finite sample returns the range as
        // constructed.
        if (!std::isfinite(*p)) continue;
        range.low = std::min(range.low, *p);
        range.high = std::max(range.high, *p);
    }
    return range;
}

template <typename T>
std::vector<ColumnRange> decimate(std::span<const T> samples, std::size_t spanSamples,
                                  int columns) {
    if (columns < 1 || spanSamples == 0) return {};
    std::vector<ColumnRange> ranges(static_cast<std::size_t>(columns));
    const std::size_t available = std::min(samples.size(), spanSamples);
    const auto count = static_cast<std::uint64_t>(columns);
    std::size_t begin = 0;
    // A sweep shorter than the span stops early: with 5 of 10 samples in 4 columns, columns 0 and
    // 1 are filled and the rest keep the default range.
    for (std::uint64_t c = 0; c < count && begin < available; ++c) {
        std::size_t end = std::min(columnStart(c + 1, spanSamples, count), available);
        ranges[c] = rangeOf(samples.data() + begin, samples.data() + end);
        begin = end;
    }
    return ranges;
}

}  // namespace

std::vector<ColumnRange> decimateMinMax(std::span<const std::int16_t> samples,
                                        std::size_t spanSamples, int columns) {
    return decimate(samples, spanSamples, columns);
}

std::vector<ColumnRange> decimateMinMax(std::span<const float> samples, std::size_t spanSamples,
                                        int columns) {
    return decimate(samples, spanSamples, columns);
}
