#pragma once
// Short texts of real values with a fixed number of significant digits, independent of the
// locale. Each returns its own text (no shared buffer between calls).

#include <cstddef>
#include <string>

// The text of x with n significant digits and trailing zeros removed; "0" for zero (and for
// |x| < 1e-35). formatNumber(1.875f, 4) is "1.875", formatNumber(12346.f, 4) "12350",
// formatNumber(-1234567890.f, 4) "-1.235e9".
std::string formatNumber(float x, int n);
// formatFixedWidth(x, n, n + 6) without leading and trailing spaces.
std::string formatTrimmed(float x, int n);
// x right-aligned in a field of w characters, plain or exponential; w '*' when n < 1.
std::string formatFixedWidth(float x, int n, int w);

// Small text helpers the formatter uses. insertChar puts c at position (at most the length);
// deleteChar removes the character there, nothing at or past the end; trimSpaces removes
// trailing, then leading spaces.
void insertChar(std::string& text, std::size_t position, char c);
void deleteChar(std::string& text, std::size_t position);
void trimSpaces(std::string& text);
