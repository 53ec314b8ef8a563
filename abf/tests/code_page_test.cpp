/*
 * Pins down the conversion between UTF-8 and Windows-1252 in both directions. Two tables fix the
 * exact output for chosen inputs, and a loop over the 256 byte values ties the directions
 * together: a byte that decodes to a real character must encode back to itself. What has no
 * counterpart becomes '?' on the way into the code page and U+FFFD on the way out.
 */
#include "abf/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage, Utf8ToWindows1252) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"ascii", "Zelle_07,b2", "Zelle_07,b2"},
        {"a umlaut", "Zelle \xC3\xA4 08", "Zelle \xE4 08"},
        {"latin-1 ends", "\xC2\xA0\xC3\xBF", "\xA0\xFF"},
        {"euro sign", "\xE2\x82\xAC", "\x80"},
        {"high bytes", "\xC5\xA0\xE2\x84\xA2\xC5\xB8", "\x8A\x99\x9F"},  // S caron, TM, Y diaeresis
        {"outside the code page",
         "a\xCE\xB1"
         "b\xF0\x9F\x90\x81"
         "c",
         "a?b?c"},  // alpha, a rat
        {"C1 control", "\xC2\x81", "?"},
        {"replacement character", "\xEF\xBF\xBD", "?"},
        {"stray continuation", "a\x80z", "a?z"},
        {"cut sequence", "a\xC3", "a?"},
        {"cut before ascii", "\xE2\x82z", "?z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three bytes", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"lead then lead", "\xC3\xC3\xA4", "?\xE4"},
        {"nul kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(windows1252FromUtf8(c.utf8), c.bytes);
    }
}

TEST(CodePage, Windows1252ToUtf8) {
    struct Case {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"Im pA", "Im pA"},
        {"\xE4\xB5V\xE9", "\xC3\xA4\xC2\xB5V\xC3\xA9"},  // a umlaut, micro, e acute
        {"\x80\x85\x9F", "\xE2\x82\xAC\xE2\x80\xA6\xC5\xB8"},
        // The UTF-8 bytes of an a umlaut read as code page text: what older outputs show.
        {"\xC3\xA4", "\xC3\x83\xC2\xA4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(utf8FromWindows1252(c.bytes), c.utf8);
    }
    for (char unassigned : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) {
        // Going through unsigned char makes the trace read 129 for 0x81 even where char is signed.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(unassigned)));
        EXPECT_EQ(utf8FromWindows1252(std::string(1, unassigned)), "\xEF\xBF\xBD");
    }
}

TEST(CodePage, EveryAssignedByteComesBack) {
    int assigned = 0;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        const std::string text = utf8FromWindows1252(byte);
        // U+FFFD has no byte in the code page, so this text can only mean an unassigned byte.
        if (text == "\xEF\xBF\xBD") continue;
        ++assigned;
        EXPECT_EQ(windows1252FromUtf8(text), byte);
    }
    // 256 values less the five unassigned ones listed in the test above.
    EXPECT_EQ(assigned, 251);
}

}  // namespace
