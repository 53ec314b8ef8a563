#pragma once
// Sweep lists: texts such as "1..20,X5..8" or "1..10Q2" naming sweeps in the order they are used.
//
// Syntax: decimal numbers joined by "," (next value) or ".." (range from the last value reached
// by a comma); an X in a separator switches to exclusion for the rest of the text; Q<n> sets the
// stride of every range and ends the list. Lower-case q and x are accepted: the text is
// upper-cased in place. Every number must lie within [lower, upper].

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SweepListError {
    std::size_t position = 0;  // from 0, into the text as given
    std::string message;       // why, in words, e.g. "sweep 12 is not within 1..10"
};

// The sweeps of a list, in the order the text names them, or why the text is not a list.
// A valid list can name no sweep at all ("1,X1").
struct SweepListResult {
    std::vector<uint32_t> sweeps;
    std::optional<SweepListError> error;
    // The text as listValues leaves it: upper-cased, an open range completed ("5.." becomes
    // "5..<last>"). Empty when the text is not a list.
    std::string completed;
    bool ok() const { return !error; }
};

// The sweeps of text with every number within [first, last]; the text is not changed (an open
// range "5.." runs to last). The same sweeps as listValues on a buffer with room to complete it.
SweepListResult parseSweepList(std::string_view text, int first, int last);

// "invalid sweep list \"<text>\" at character <n>: <why>"
std::string describeSweepListError(std::string_view text, const SweepListError& error);

// 1 for a digit, 0 for a marker (',' '.' 'Q' 'X' and the terminating NUL), -1 for anything else.
int listchar(int c);

// Skips markers, then reads the run of digits that follows. Returns the number and points *next
// after the run. Returns 0 without writing *next when an invalid character comes before a digit,
// when there is no digit, or when the number does not fit in 32 bits.
uint32_t findint(const char* text, const char** next);

// Removes every occurrence of value; the rest keep their order. Returns the new count.
uint32_t dropint(uint32_t* list, uint32_t count, uint32_t value);

// Removes the values of the range from first towards last (first itself excluded, last
// included) with stride 1; the rest keep their order. Returns the new count. upper (the bound
// of the list's values) is not needed for the removal and is kept for the family's shape.
uint32_t droprange(uint32_t* list, uint32_t count, uint32_t upper, uint32_t first, uint32_t last);

// With *index == 0 (count mode) returns the number of values the text yields and completes an
// open range in place ("5.." becomes "5..<upper>"). With *index == k > 0 returns the same count
// and stores the k-th value in *index (left unchanged when k exceeds the count).
// An invalid text yields 0. capacity is the size of the buffer holding text; a completion that
// would not fit makes the text invalid.
uint32_t listint(char* text, size_t capacity, uint32_t* index, uint32_t lower, uint32_t upper);

template <size_t N>
uint32_t listint(char (&text)[N], uint32_t* index, uint32_t lower, uint32_t upper) {
    return listint(text, N, index, lower, upper);
}

// All values of the list in count mode (the open range is completed as by listint), so a
// caller walks them without parsing the text once per value. Empty for an invalid text.
std::vector<uint32_t> listValues(char* text, size_t capacity, uint32_t lower, uint32_t upper);

template <size_t N>
std::vector<uint32_t> listValues(char (&text)[N], uint32_t lower, uint32_t upper) {
    return listValues(text, N, lower, upper);
}
