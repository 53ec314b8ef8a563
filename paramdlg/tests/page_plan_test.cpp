/*
 * Checks the geometry that planPage and planButtonRow compute for a dialog, without opening a
 * window. Text widths come from a measuring function passed in by the test, so the expected
 * rectangles are plain arithmetic. The page tests take a set of items from AllKinds, fix the
 * heights and insets through laidOut, and compare the controls, labels and option groups of one
 * page. The button tests fill a DialogSpec directly and look at order, spacing and the narrowing
 * of a full row.
 */
#include "paramdlg/page_plan.h"

#include <gtest/gtest.h>

#include "all_kinds.h"
#include "paramdlg/dialog_layout.h"

namespace {

// Every character 7 pixels wide: widths follow from the texts alone.
int sevenPerCharacter(std::string_view text) { return static_cast<int>(7 * text.size()); }

// Returns a reference into kinds, which must outlive it. These values are the base of the numbers
// below: a text height of 20 makes a control 1.3 * 20 = 26 high.
DialogSpec& laidOut(AllKinds& kinds, uint8_t page) {
    kinds.spec.textHeight = 20;
    kinds.spec.itemTop = 48;
    kinds.spec.tabInset = 24;
    kinds.spec.currentPage = page;
    return kinds.spec;
}

}  // namespace

TEST(PagePlan, EachKindGetsItsControlInRowsDownThePage) {
    AllKinds kinds;
    DialogSpec& spec = laidOut(kinds, 0);
    const PagePlan plan = planPage(spec, 400, sevenPerCharacter);
    // Page 0 holds the two texts, the integer, the real and the choice.
    ASSERT_EQ(plan.items.size(), 5u);
    const int top = 12 + 24 + 48;  // 0.6 h below the tab row under the item top
    // 33.8 is cut to 33 before rows are added up, so the fifth row starts 132 below the first, not
    // 135.
    const int row = 33;            // 1.3 * (1.3 h)
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(plan.items[k].control, PlanEdit);
        EXPECT_EQ(plan.items[k].controlRect, (PlanRect{20, top + k * row, 100, 26}));
        // The label starts 4 after the edit field, at 20 + 100 + 4, and its 256 end at 380, 20
        // short of the dialog's width.
        EXPECT_EQ(plan.items[k].labelRect, (PlanRect{124, top + k * row + 5, 256, 26}));
        EXPECT_TRUE(plan.items[k].labelShown);
    }
    const PlanItem& choice = plan.items[4];
    EXPECT_EQ(choice.control, PlanChoice);
    EXPECT_FALSE(choice.labelShown);
    EXPECT_EQ(choice.group, 0);
    EXPECT_EQ(choice.groupTitle, "MainWindow");
    ASSERT_EQ(choice.options.size(), 3u);
    EXPECT_EQ(choice.options[1].id, IdRadioButton + 1);
    EXPECT_EQ(choice.options[1].text, "HideInEdit");
    // Options run along one row from the group's inset, each as wide as its text plus the extra.
    EXPECT_EQ(choice.options[0].rect, (PlanRect{30, top + 4 * row + 18, 14 + 24, 26}));
    // "On" is 2 * 7 + 24 = 38 wide, and the next option follows after a gap of 1.
    EXPECT_EQ(choice.options[1].rect.x, 30 + 38 + 1);
    EXPECT_EQ(plan.bottom, top + 4 * row + 57);  // a choice row is 2.2 * (1.3 h)
}

TEST(PagePlan, OptionsThatRunPastTheGroupWrapAndTheGroupGrows) {
    AllKinds kinds;
    // The five options measure 59, 59, 73, 59 and 52, together 302 before gaps. That cannot fit in
    // one row of a dialog 200 wide but does at 800.
    kinds.items[4].label = "Mode:Alpha,Bravo,Charlie,Delta,Echo";
    DialogSpec& spec = laidOut(kinds, 0);
    // The item is copied because the plan it comes from is a temporary that ends with this
    // statement; a reference into its vector would dangle.
    const PlanItem narrow = planPage(spec, 200, sevenPerCharacter).items[4];
    const PlanItem wide = planPage(spec, 800, sevenPerCharacter).items[4];
    ASSERT_EQ(narrow.options.size(), 5u);
    EXPECT_GT(narrow.options[4].rect.y, narrow.options[0].rect.y);
    EXPECT_GT(narrow.groupRect.cy, wide.groupRect.cy);
    EXPECT_EQ(wide.options[4].rect.y, wide.options[0].rect.y);
    for (const PlanOption& option : narrow.options) {
        // An option may reach up to 10 past the group's right edge before this fails.
        EXPECT_LE(option.rect.x + option.rect.cx, narrow.groupRect.x + narrow.groupRect.cx + 10)
            << option.text;
    }
}

TEST(PagePlan, SwitchesAreChecksAndANumberWithAChoiceSitsAfterItsOptions) {
    AllKinds kinds;
    DialogSpec& spec = laidOut(kinds, 1);
    const PagePlan plan = planPage(spec, 400, sevenPerCharacter);
    ASSERT_EQ(plan.items.size(), 3u);
    EXPECT_EQ(plan.items[0].control, PlanCheck);
    EXPECT_EQ(plan.items[1].control, PlanCheck);
    // A check spans the widths of both the edit field and the label, as it carries its own text.
    EXPECT_EQ(plan.items[0].controlRect.cx, 100 + 256);
    const PlanItem& number = plan.items[2];
    EXPECT_EQ(number.control, PlanChoiceEdit);
    // Group numbers restart on each page: the choice on page 0 is group 0 as well.
    EXPECT_EQ(number.group, 0);  // the first group of its page
    const PlanRect& last = number.options.back().rect;
    EXPECT_EQ(number.controlRect.x, last.x + last.cx + spec.optionGap);
    EXPECT_EQ(number.controlRect.y, last.y);
}

TEST(ButtonRow, ButtonsAreSpreadEvenlyInTheOrderOfTheDescription) {
    struct Case {
        const char* name;
        char mode;
        bool go, open, prefs;
        std::vector<int> ids;
    };
    // With mode 'N' a single Exit button takes the place of OK and Cancel, at the end of the row.
    const Case cases[] = {
        {"plain", 'O', false, false, false, {IdOk, IdCancel}},
        {"every button", 'O', true, true, true, {IdGo, IdOpen, IdPrefs, IdOk, IdCancel}},
        {"no main window", 'N', true, true, false, {IdGo, IdOpen, IdExit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogSpec spec;
        spec.mainWindowMode = c.mode;
        spec.hasGoButton = c.go;
        spec.hasOpenButton = c.open;
        spec.hasPrefsButton = c.prefs;
        spec.buttonWidth = 60;
        spec.buttonHeight = 20;
        spec.contentBottom = 300;
        const std::vector<PlanButton> row = planButtonRow(spec, 500);
        ASSERT_EQ(row.size(), c.ids.size());
        // n buttons have n + 1 gaps, counting both ends: 380 / 3 = 126 for two buttons, 200 / 6 =
        // 33 for five and 320 / 4 = 80 for three.
        const int gap =
            (500 - 60 * static_cast<int>(row.size())) / static_cast<int>(row.size() + 1);
        for (std::size_t k = 0; k < row.size(); ++k) {
            EXPECT_EQ(row[k].id, c.ids[k]);
            EXPECT_EQ(row[k].rect, (PlanRect{gap + static_cast<int>(k) * (gap + 60), 310, 60, 26}));
        }
    }
}

TEST(ButtonRow, ARowWiderThanTheDialogIsNarrowed) {
    DialogSpec spec;
    spec.hasGoButton = spec.hasOpenButton = spec.hasPrefsButton = 1;
    spec.hasReadButton = spec.hasSaveButton = 1;
    spec.buttonWidth = 100;
    // Five optional buttons plus OK and Cancel would need 700 of the 350 available. planButtonRow
    // stores the reduced width in spec, so later users of spec see 45 instead of 100.
    const std::vector<PlanButton> row = planButtonRow(spec, 350);
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(spec.buttonWidth, 45);  // 0.9 of the width shared by seven
    // Seven times 45 is 315; the remaining 35 gives eight gaps of 4, and the row ends at 343.
    EXPECT_LE(row.back().rect.x + row.back().rect.cx, 350);
}
