#pragma once
// Text fields of a data file as text for people and for JSON.

#include <cstddef>
#include <string>

// The characters of a fixed-width 8-bit field up to its first NUL, without trailing blanks,
// as UTF-8 (the field's characters are Windows code page 1252).
std::string fieldText(const char* field, std::size_t width);

// The text with every control character replaced by a blank, so it stays on one line.
std::string oneLineText(std::string text);
