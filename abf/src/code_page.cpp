#include "abf/code_page.h"

#include <array>
#include <cstdint>

namespace {

// Bytes 0x80..0x9F of code page 1252; 0 where the code page assigns nothing. Every other byte is
// the code point of its own value.
constexpr std::array<char16_t, 32> kHighBytes = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

constexpr char kUnknown = '?';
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

char byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t k = 0; k < kHighBytes.size(); ++k) {
        if (kHighBytes[k] != 0 && kHighBytes[k] == c) return static_cast<char>(0x80 + k);
    }
    return kUnknown;
}

// The well-formed sequences: a lead byte fixes how many continuation bytes follow and the range
// of the first of them (which rules out overlong forms, surrogates and values above U+10FFFF).
struct Lead {
    int continuations = 0;  // 0: not a lead byte
    std::uint8_t low = 0x80, high = 0xBF;
};

Lead leadOf(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {1};
    if (byte == 0xE0) return {2, 0xA0, 0xBF};
    if (byte == 0xED) return {2, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {2};
    if (byte == 0xF0) return {3, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {3};
    if (byte == 0xF4) return {3, 0x80, 0x8F};
    return {};
}

}  // namespace

std::string windows1252FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const Lead lead = leadOf(byte);
        if (lead.continuations == 0) {
            out += kUnknown;
            ++i;
            continue;
        }
        char32_t c = byte & (0x3F >> lead.continuations);
        std::size_t next = i + 1;
        bool whole = true;
        for (int k = 0; k < lead.continuations; ++k, ++next) {
            const std::uint8_t low = k == 0 ? lead.low : 0x80, high = k == 0 ? lead.high : 0xBF;
            if (next >= utf8.size() || static_cast<std::uint8_t>(utf8[next]) < low ||
                static_cast<std::uint8_t>(utf8[next]) > high) {
                whole = false;
                break;
            }
            c = (c << 6) | (static_cast<std::uint8_t>(utf8[next]) & 0x3F);
        }
        // A broken sequence is one '?' for the bytes it got right; the byte that broke it is
        // read again on its own.
        out += whole ? byteOf(c) : kUnknown;
        i = next;
    }
    return out;
}

std::string utf8FromWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<std::uint8_t>(ch);
        char32_t c = byte;
        if (byte >= 0x80 && byte < 0xA0) {
            const char16_t mapped = kHighBytes[byte - 0x80];
            c = mapped != 0 ? mapped : kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}
