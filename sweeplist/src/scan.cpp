/*
 * Classifies characters, then builds marker skipping and digit reading on that classification, so
 * a change in listchar alters both. findint chains the two for C strings.
 */
#include "scan.h"

#include <cstring>

#include "sweeplist/sweeplist.h"

namespace sweeplist_detail {

size_t skipMarkers(std::string_view text, size_t pos) {
    while (pos < text.size() && listchar(static_cast<unsigned char>(text[pos])) == 0) ++pos;
    return pos;
}

std::optional<Number> readDigits(std::string_view text, size_t pos) {
    if (pos >= text.size() || listchar(static_cast<unsigned char>(text[pos])) != 1)
        return std::nullopt;
    uint64_t value = 0;
    for (; pos < text.size() && listchar(static_cast<unsigned char>(text[pos])) == 1; ++pos) {
        value = value * 10 + static_cast<uint64_t>(text[pos] - '0');
        // Checked after each digit: value was at most UINT32_MAX before it, so the multiplication
        // cannot overflow 64 bits.
        if (value > UINT32_MAX) return std::nullopt;
    }
    return Number{static_cast<uint32_t>(value), pos};
}

// The order tests come first so that the unsigned subtractions cannot wrap. s must not be zero.
// From 10 to 1 with stride 3, the members are 7, 4 and 1.
bool inRange(uint64_t x, uint64_t p, uint64_t v, uint64_t s) {
    if (v > p) return x > p && x <= v && (x - p) % s == 0;
    if (v < p) return x < p && x >= v && (p - x) % s == 0;
    return false;
}

}  // namespace sweeplist_detail

int listchar(int c) {
    if (c >= '0' && c <= '9') return 1;
    if (c == ',' || c == '.' || c == 'Q' || c == 'X' || c == '\0') return 0;
    return -1;
}

uint32_t findint(const char* text, const char** next) {
    std::string_view view(text, std::strlen(text));
    size_t pos = sweeplist_detail::skipMarkers(view, 0);
    auto number = sweeplist_detail::readDigits(view, pos);
    if (!number) return 0;
    if (next) *next = text + number->end;
    return number->value;
}
