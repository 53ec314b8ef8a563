#pragma once
// What an output suffix may be, wherever it comes from: typed in the option dialog, read from a
// parameter or settings file, or given on the command line.

#include <cstddef>
#include <string>
#include <string_view>

// The longest suffix: the settings and parameter files keep it in a field of 128 bytes.
inline constexpr std::size_t kMaxSuffixLength = 127;

// Why the text cannot be an output suffix, or empty when it can. The output is written beside
// its source under the source's name with the suffix put in before the extension, so the suffix
// names no folder, is not empty and is not longer than kMaxSuffixLength.
std::string suffixRefusal(std::string_view suffix);
