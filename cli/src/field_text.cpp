/*
 * Prepares text for display: fieldText finds where a fixed-width field ends and converts it, and
 * oneLineText then removes what would break a line.
 */
#include "field_text.h"

#include <cstring>
#include <string_view>

#include "abf/code_page.h"

std::string fieldText(const char* field, std::size_t width) {
    // A field filled to its full width has no NUL, so the search must stop at width.
    std::size_t length = strnlen(field, width);
    while (length > 0 && field[length - 1] == ' ') --length;
    return utf8FromWindows1252(std::string_view(field, length));
}

std::string oneLineText(std::string text) {
    for (char& c : text) {
        // The unsigned comparison leaves the bytes of multi-byte UTF-8 characters alone.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return text;
}
