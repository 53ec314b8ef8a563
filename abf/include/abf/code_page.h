#pragma once
// Text inside data files (comments, tag comments, channel names and units) is 8-bit Windows code
// page 1252, the acquisition software's; the program's own text is UTF-8. Both directions give
// the same bytes on every system: no locale, no system converter.

#include <string>
#include <string_view>

// A character the code page lacks, and a byte sequence that is not UTF-8, become '?'.
std::string windows1252FromUtf8(std::string_view utf8);

// The five bytes the code page leaves unassigned (0x81 0x8D 0x8F 0x90 0x9D) become U+FFFD.
std::string utf8FromWindows1252(std::string_view text);
