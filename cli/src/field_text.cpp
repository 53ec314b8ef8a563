#include "field_text.h"

#include <cstdint>
#include <cstring>

namespace {

// Code page 1252 at 0x80..0x9F; 0 where the code page leaves the position unassigned.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string fieldText(const char* field, std::size_t width) {
    std::size_t length = strnlen(field, width);
    while (length > 0 && field[length - 1] == ' ') --length;
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        auto byte = static_cast<std::uint8_t>(field[i]);
        char32_t c = byte;
        if (byte >= 0x80 && byte < 0xA0)
            c = kHighControls[byte - 0x80] ? kHighControls[byte - 0x80] : kReplacement;
        appendUtf8(text, c);
    }
    return text;
}

std::string oneLineText(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return text;
}
