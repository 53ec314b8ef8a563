/*
 * Checks the block that buildDialogTemplate makes from a DialogSpec. The first test picks 16- and
 * 32-bit values out of the raw bytes at fixed offsets, so it does not depend on the reader. The
 * others decode the block with readDialogTemplate and compare the header and controls, or cut and
 * damage the block to see it refused. Expected positions are computed here from the button size,
 * so a change to the layout arithmetic must be made here too.
 */
#include "paramdlg/dialog_template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "template_reader.h"

namespace {

// Little-endian: the bytes AC 20 give 0x20AC. Both at and at + 1 must lie inside the block.
uint16_t u16At(const TemplateBlock& block, std::size_t at) {
    return static_cast<uint16_t>(block[at] | block[at + 1] << 8);
}

// The upper half is widened before the shift, because 0x8088 moved up 16 bits as a promoted int
// would not fit a signed 32-bit value.
uint32_t u32At(const TemplateBlock& block, std::size_t at) {
    return u16At(block, at) | static_cast<uint32_t>(u16At(block, at + 2)) << 16;
}

// Widening by value gives the right UTF-16 unit for ASCII only; texts with bytes from 0x80 up are
// compared with u"" literals instead.
std::u16string ascii(const char* text) { return std::u16string(text, text + std::strlen(text)); }

TEST(DialogTemplate, HeaderAndFirstRecordBytes) {
    DialogSpec spec;  // caption "FancyDialog", 50 50 250 350
    spec.hasGoButton = 1;
    TemplateBlock block = buildDialogTemplate(spec, 13);
    // Building the template also writes the button size back into spec, which is why spec is not
    // const.
    EXPECT_EQ(spec.buttonHeight, 13);
    EXPECT_EQ(spec.buttonWidth, 46);  // trunc(3.6 * 13)

    EXPECT_EQ(u32At(block, 0), 0x808800C0u);  // popup, border, system menu, modal frame, font
    EXPECT_EQ(u32At(block, 4), 0u);
    EXPECT_EQ(u16At(block, 8), 172);
    EXPECT_EQ(u16At(block, 10), 50);
    EXPECT_EQ(u16At(block, 12), 50);
    EXPECT_EQ(u16At(block, 14), 250);
    EXPECT_EQ(u16At(block, 16), 350);
    EXPECT_EQ(u16At(block, 18), 0);  // no menu
    EXPECT_EQ(u16At(block, 20), 0);  // dialog class
    // The 11 characters of the caption take two bytes each, 22 to 43, which puts the terminator at
    // 44. The 13 of the typeface likewise run from 48 to 73.
    EXPECT_EQ(u16At(block, 22), 'F');
    EXPECT_EQ(u16At(block, 42), 'g');
    EXPECT_EQ(u16At(block, 44), 0);
    EXPECT_EQ(u16At(block, 46), 8);
    EXPECT_EQ(u16At(block, 48), 'M');
    EXPECT_EQ(u16At(block, 72), 'f');
    EXPECT_EQ(u16At(block, 74), 0);

    // First record at 76, already a multiple of 4: "&Go", the default button.
    const std::size_t go = 76;
    EXPECT_EQ(u32At(block, go), 0x50010001u);
    EXPECT_EQ(u32At(block, go + 4), 0u);
    // Two buttons leave 250 - 92 = 158, shared by three gaps, so x1 is 52; y1 is 330.5 cut to 330.
    const int x1 = (250 - 2 * 46) / 3, y1 = static_cast<int>(350 - 1.5 * 13);
    EXPECT_EQ(u16At(block, go + 8), x1);
    EXPECT_EQ(u16At(block, go + 10), y1);
    EXPECT_EQ(u16At(block, go + 12), 46);
    EXPECT_EQ(u16At(block, go + 14), 13);
    EXPECT_EQ(u16At(block, go + 16), 50004);
    EXPECT_EQ(u16At(block, go + 18), 0xFFFF);
    EXPECT_EQ(u16At(block, go + 20), 0x0080);
    EXPECT_EQ(u16At(block, go + 22), '&');
    EXPECT_EQ(u16At(block, go + 26), 'o');
    EXPECT_EQ(u16At(block, go + 28), 0);
    EXPECT_EQ(u16At(block, go + 30), 0);  // no creation data
    // "OK" follows at the next multiple of 4 as a plain push button in the same place.
    EXPECT_EQ(u32At(block, go + 32), 0x50010000u);
    // The first record takes 22 bytes of fields, 8 of text with its terminator and 2 for the
    // creation data: 32 in all, so no padding comes between the two.
    EXPECT_EQ(u16At(block, go + 32 + 8), x1);
    EXPECT_EQ(u16At(block, go + 32 + 16), 50003);
}

struct Expected {
    int id;
    uint32_t style;
    int x, y, cx, cy;
    const char* title;
};

// The trace puts the control id into each failure message, since one helper checks all the
// records.
void expectControl(const TemplateControl& c, const Expected& e, uint16_t classAtom) {
    SCOPED_TRACE(e.id);
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.style, e.style);
    EXPECT_EQ(c.x, e.x);
    EXPECT_EQ(c.y, e.y);
    EXPECT_EQ(c.cx, e.cx);
    EXPECT_EQ(c.cy, e.cy);
    EXPECT_EQ(c.classAtom, classAtom);
    EXPECT_EQ(c.title, ascii(e.title));
}

TEST(DialogTemplate, RecordsWithAndWithoutGo) {
    for (int go : {0, 1}) {
        SCOPED_TRACE(go);
        DialogSpec spec;
        spec.caption = "SWEEPMIX";
        spec.width = 300;
        spec.height = 200;
        spec.hasGoButton = go;
        const uint32_t h = 16;
        const int b = 57;  // trunc(3.6 * 16)
        // With b = 57 the gap x1 is (300 - 114) / 3 = 62, which places Cancel at 57 + 124 = 181.
        const int x1 = (300 - 2 * b) / 3, y1 = 200 - 24;
        TemplateBlock block = buildDialogTemplate(spec, h);

        DialogTemplate t;
        ASSERT_TRUE(readDialogTemplate(block, t));
        EXPECT_EQ(t.title, u"SWEEPMIX");
        EXPECT_EQ(t.pointSize, 8);
        EXPECT_EQ(t.typeface, u"MS Sans Serif");
        ASSERT_EQ(t.controls.size(), 172u);

        std::vector<Expected> fixed;
        const uint32_t child = 0x40000000, visible = 0x10000000, tab = 0x00010000;
        // Go comes first when present and carries the default-button bit 1; without it that bit
        // passes to OK.
        if (go) fixed.push_back({50004, child | visible | tab | 1, x1, y1, b, 16, "&Go"});
        fixed.push_back({50003, child | visible | tab | (go ? 0u : 1u), x1, y1, b, 16, "OK"});
        fixed.push_back({50002, child | visible | tab, b + 2 * x1, y1, b, 16, "Cancel"});
        // From here to "&Save" the records have neither the visible bit nor the tab stop: they
        // exist in the template but start hidden.
        fixed.push_back({50015, child, 1, 1, 20, 20, "E&xit"});
        fixed.push_back({50012, child, 1, 1, 20, 20, "&Open"});
        fixed.push_back({50016, child, 1, 1, 20, 20, "Minimi&ze"});
        fixed.push_back({50014, child, 1, 1, 20, 20, "Mi&nimize"});
        fixed.push_back({50013, child, 1, 1, 20, 20, "&Prefs."});
        fixed.push_back({50005, child, 1, 1, 20, 20, "&Read"});
        fixed.push_back({50006, child, 1, 1, 2, 2, "&Save"});
        fixed.push_back({51011, child | visible | 1, 30, 6, 240, 16, "SWEEPMIX"});
        for (std::size_t i = 0; i < fixed.size(); ++i)
            expectControl(t.controls[i], fixed[i], i + 1 == fixed.size() ? 0x82 : 0x80);

        // Each group: its box, then its fifteen radio buttons; the count ends in group 10.
        std::size_t at = fixed.size();
        // Both loops test at because the count can end inside a group. With Go, 172 - 11 = 161
        // records are ten groups of 16 and one more box; without it, 162 also reach the first
        // radio button of that group.
        for (int g = 0; at < t.controls.size(); ++g) {
            expectControl(t.controls[at++],
                          {41000 + g, child | visible | 0x00020000 | 7, 10, 30, 280, 128, "empty"},
                          0x80);
            for (int j = 0; j < 15 && at < t.controls.size(); ++j) {
                // Fractions are cut, not rounded: for j = 1, x is 85.5 + 20, giving 105, and the
                // width 74.1 gives 74.
                expectControl(
                    t.controls[at++],
                    {41011 + 15 * g + j, child | visible | 9, static_cast<int>(1.5 * j * b + 20),
                     42, static_cast<int>(1.3 * b), 16, "mt"},
                    0x80);
            }
        }
        EXPECT_EQ(t.controls.back().id, go ? 41010 : 41161);
    }
}

TEST(DialogTemplate, LongestCaptionFitsWithAllElevenGroups) {
    for (int go : {0, 1}) {
        SCOPED_TRACE(go);
        std::string caption(300, 'c');
        DialogSpec spec;
        spec.caption = caption.c_str();
        spec.hasGoButton = go;
        TemplateBlock block = buildDialogTemplate(spec, 20);
        // Read every record written, past the 172 the dialog manager uses.
        TemplateBlock all = block;
        // Eleven groups of 16 make 176 records, plus 10 fixed ones or 11 with Go. Only the count
        // in the copy is patched, low byte first.
        const uint16_t written = static_cast<uint16_t>(go ? 187 : 186);
        all[8] = static_cast<uint8_t>(written);
        all[9] = static_cast<uint8_t>(written >> 8);
        DialogTemplate t;
        ASSERT_TRUE(readDialogTemplate(all, t));
        EXPECT_EQ(t.title, std::u16string(255, u'c'));
        EXPECT_EQ(t.controls[go ? 10 : 9].title, std::u16string(255, u'c'));
        EXPECT_EQ(t.controls.back().id, 41011 + 15 * 10 + 14);
    }
}

TEST(DialogTemplate, TextsComeFromCodePage1252) {
    DialogSpec spec;
    // A hex escape takes in every hex digit that follows, so the space before A is needed: without
    // it the A would become part of the escape.
    const char caption[] = "\x80 \x81 \x9f \xe9 A";
    spec.caption = caption;
    TemplateBlock block = buildDialogTemplate(spec, 10);
    DialogTemplate t;
    ASSERT_TRUE(readDialogTemplate(block, t));
    // Code page 1252 assigns no character to 0x81; it is expected to pass through as U+0081.
    EXPECT_EQ(t.title, u"\u20ac \u0081 \u0178 \u00e9 A");
}

TEST(DialogTemplate, ReaderRefusesRecordsPastTheBlock) {
    DialogSpec spec;
    TemplateBlock block = buildDialogTemplate(spec, 16);
    DialogTemplate t;
    // Every cut inside the header or the 172 records fails, none crashes.
    std::size_t needed = 0;
    // Sizes rise from zero, so the first success is the smallest span that holds everything, and t
    // still has its result after the break.
    for (std::size_t size = 0; size <= block.size(); ++size) {
        if (readDialogTemplate(std::span(block.data(), size), t)) {
            needed = size;
            break;
        }
    }
    ASSERT_GT(needed, 0u);
    EXPECT_EQ(t.controls.size(), 172u);

    // A count beyond what the block holds, and a text without terminator.
    TemplateBlock bad = block;
    bad[8] = 0xFF;
    bad[9] = 0xFF;
    EXPECT_FALSE(readDialogTemplate(bad, t));
    TemplateBlock noEnd{};
    // With each byte 0x41 there is no zero unit anywhere to end a text.
    noEnd.fill(0x41);
    EXPECT_FALSE(readDialogTemplate(noEnd, t));
}

}  // namespace
