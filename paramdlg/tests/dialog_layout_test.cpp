#include "paramdlg/dialog_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "paramdlg/dialog_template.h"
#include "template_reader.h"

namespace {

std::set<int> createdIds(const DialogLayout& layout) {
    std::set<int> ids;
    for (std::size_t i = 0; i < layout.createdCount; ++i) ids.insert(layout.controls[i].id);
    return ids;
}

TEST(DialogLayout, TenChoiceGroupsBecomeControlsAndTheEleventhIsOnlyLaidOut) {
    for (int go : {0, 1}) {
        SCOPED_TRACE(go);
        DialogSpec spec;
        spec.hasGoButton = go;
        const DialogLayout layout = buildDialogLayout(spec, 16);
        ASSERT_EQ(layout.createdCount, 172);
        ASSERT_EQ(layout.controls.size(), go ? 187u : 186u);
        const std::set<int> ids = createdIds(layout);
        EXPECT_EQ(ids.size(), 172u);  // no id twice
        for (int g = 0; g < 10; ++g) {
            EXPECT_TRUE(ids.count(IdGroupBox + g)) << g;
            for (int j = 0; j < kOptionsPerGroup; ++j)
                EXPECT_TRUE(ids.count(IdRadioButton + kOptionsPerGroup * g + j)) << g << " " << j;
        }
        for (int id : {IdOk, IdCancel, IdExit, IdOpen, IdMinimize, IdMinimizeHidden, IdPrefs,
                       IdRead, IdSave, IdCaptionLine})
            EXPECT_TRUE(ids.count(id)) << id;
        EXPECT_EQ(ids.count(IdGo), static_cast<std::size_t>(go));
        EXPECT_EQ(ids.count(IdRadioButton + kOptionsPerGroup * 10), go ? 0u : 1u);
        EXPECT_EQ(layout.controls.back().id, IdRadioButton + kOptionsPerGroup * 11 - 1);
    }
}

TEST(DialogLayout, TextsStayAsTheDialogSpecGivesThem) {
    std::string caption = "\x80 \xe9 ";
    caption += std::string(300, 'c');
    DialogSpec spec;
    spec.caption = caption.c_str();
    const DialogLayout layout = buildDialogLayout(spec, 10);
    EXPECT_EQ(layout.title, caption.substr(0, 255));
    EXPECT_EQ(layout.typeface, "MS Sans Serif");
    EXPECT_EQ(layout.pointSize, 8);
    auto line = std::find_if(layout.controls.begin(), layout.controls.end(),
                             [](const DialogControl& c) { return c.id == IdCaptionLine; });
    ASSERT_NE(line, layout.controls.end());
    EXPECT_EQ(line->title, layout.title);
    EXPECT_EQ(line->classAtom, kClassStatic);
}

// A layout of our own, so every field of the serializer shows, including a count that is not
// the number of controls and a title that leaves the next record to be aligned.
TEST(DialogTemplate, SerializesAHandMadeLayoutByteForByte) {
    DialogLayout layout;
    layout.style = kStylePopup | kStyleSetFont;
    layout.x = -1;
    layout.y = 2;
    layout.cx = 3;
    layout.cy = 4;
    layout.title = "\x80";
    layout.pointSize = 9;
    layout.typeface = "Ab";
    layout.createdCount = 1;
    layout.controls = {{0x50000001, -2, 5, 6, 7, 0x1234, kClassButton, "Ok"},
                       {kStyleChild, 1, 1, 1, 1, 9, kClassStatic, ""}};
    const std::vector<uint8_t> expected = {
        0x40, 0x00, 0x00, 0x80, 0,    0,    0,    0,     // style, extended style
        0x01, 0x00,                                      // count
        0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,  // x, y, cx, cy
        0,    0,    0,    0,                             // menu, class
        0xAC, 0x20, 0,    0,                             // title
        0x09, 0x00, 0x41, 0x00, 0x62, 0x00, 0,    0,     // point size, typeface
        0,    0,                                         // to a multiple of 4
        0x01, 0x00, 0x00, 0x50, 0,    0,    0,    0,     // record at 36: styles
        0xFE, 0xFF, 0x05, 0x00, 0x06, 0x00, 0x07, 0x00,  // x, y, cx, cy
        0x34, 0x12, 0xFF, 0xFF, 0x80, 0x00,              // id, class
        0x4F, 0x00, 0x6B, 0x00, 0,    0,                 // "Ok"
        0,    0,                                         // no creation data
        0,    0,                                         // to a multiple of 4
        0x00, 0x00, 0x00, 0x40, 0,    0,    0,    0,     // record at 68: styles
        0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00,  // x, y, cx, cy
        0x09, 0x00, 0xFF, 0xFF, 0x82, 0x00,              // id, class
        0,    0,                                         // empty title
        0,    0,                                         // no creation data
    };
    const TemplateBlock block = serializeTemplate(layout);
    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + expected.size()), expected);
    EXPECT_TRUE(std::all_of(block.begin() + expected.size(), block.end(),
                            [](uint8_t b) { return b == 0; }));

    // Without a font the first record follows the title.
    layout.style = kStylePopup;
    DialogTemplate t;
    ASSERT_TRUE(readDialogTemplate(serializeTemplate(layout), t));
    EXPECT_EQ(t.typeface, u"");
    ASSERT_EQ(t.controls.size(), 1u);
    EXPECT_EQ(t.controls[0].id, 0x1234);
    EXPECT_EQ(t.controls[0].title, u"Ok");
}

TEST(DialogTemplate, ALayoutTooBigForTheBlockKeepsTheRecordsThatFit) {
    DialogLayout layout;
    layout.style = kStylePopup | kStyleSetFont;
    layout.typeface = "Ab";
    for (int i = 0; i < 40; ++i)
        layout.controls.push_back({kStyleChild, 0, 0, 1, 1, static_cast<uint16_t>(i), kClassButton,
                                   std::string(200, static_cast<char>('a' + i % 26))});
    // A record is 22 bytes of fields, 402 of title and 2 of creation data, 428 aligned; after
    // the 32 bytes of the header 19 records fit whole.
    TemplateBlock block;
    DialogTemplate t;
    for (uint16_t count : {19, 20, 40}) {
        SCOPED_TRACE(count);
        layout.createdCount = count;
        block = serializeTemplate(layout);
        EXPECT_EQ(readDialogTemplate(block, t), count == 19);
    }
    layout.createdCount = 19;
    ASSERT_TRUE(readDialogTemplate(serializeTemplate(layout), t));
    EXPECT_EQ(t.controls.back().id, 18);
    EXPECT_EQ(t.controls.back().title, std::u16string(200, u's'));
}

}  // namespace
