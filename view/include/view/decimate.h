#pragma once
// Per-pixel-column minimum and maximum of a sweep: how a sweep of millions of samples draws in
// the time of one of a thousand, without aliasing.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

// The lowest and highest finite sample of one column; `empty()` when no finite sample fell in
// it (past the end of a short sweep, or only NaN and infinities).
struct ColumnRange {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    bool empty() const { return low > high; }
};

// The time span of `spanSamples` samples is split into `columns` equal columns: sample i falls
// in column i * columns / spanSamples, rounded down. Samples at or past spanSamples are ignored,
// so a sweep shorter than the span leaves its last columns empty. Returns `columns` entries
// (none for columns < 1 or spanSamples 0).
std::vector<ColumnRange> decimateMinMax(std::span<const std::int16_t> samples,
                                        std::size_t spanSamples, int columns);
std::vector<ColumnRange> decimateMinMax(std::span<const float> samples, std::size_t spanSamples,
                                        int columns);
