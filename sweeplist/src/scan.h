#pragma once
// Character-level scanning shared by the sweep-list functions.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sweeplist_detail {

// First position at or after pos that is not a marker (a digit, an invalid character or the end).
size_t skipMarkers(std::string_view text, size_t pos);

struct Number {
    uint32_t value;
    size_t end;  // position after the last digit
};

// Reads the run of digits at pos; nullopt when there is none or it does not fit in 32 bits.
std::optional<Number> readDigits(std::string_view text, size_t pos);

// True when x is one of the values of the range from p towards v with stride s (p excluded).
bool inRange(uint64_t x, uint64_t p, uint64_t v, uint64_t s);

}  // namespace sweeplist_detail
