// Where the page's controls go, against the layout arithmetic for the measured text height.

#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabBar>

#include "dialog_driver.h"
#include "dialog_fixture.h"
#include "paramdlg_qt/dialog_font.h"

using namespace dialogtest;

namespace {

// The arithmetic of a page: h the text height, W the page width.
struct PageLayout {
    // x_c and w_c place the value column, x_l and w_l the label column; h_c is a control's height,
    // r the step between plain rows and s the step between wrapped option rows. Each product is
    // cut to whole pixels before it is used again: h = 16 gives h_c = 20 (from 20.8), r = 26 and s
    // = 19. Folding the factors into 1.69 * h would give 27 for r and shift the later rows.
    int h, W, y0, x_c, w_c, x_l, w_l, h_c, r, s;
    // Build this inside a runDialog step, since the text height is measured by the running dialog.
    PageLayout(const DialogSpec& spec, int width) : h(static_cast<int>(spec.textHeight)), W(width) {
        y0 = static_cast<int>(0.6 * h) + spec.tabInset + spec.itemTop;
        x_c = static_cast<int>(W * 0.01 * spec.controlLeftPercent);
        w_c = static_cast<int>(W * 0.01 * spec.controlWidthPercent);
        x_l = static_cast<int>(W * 0.01 * spec.labelLeftPercent);
        w_l = static_cast<int>(W * 0.01 * spec.labelWidthPercent);
        h_c = static_cast<int>(1.3 * h);
        r = static_cast<int>(1.3 * h_c);
        s = static_cast<int>(1.2 * h);
    }
};

// A missing control yields a null rectangle, so the comparison fails with a readable message
// instead of a crash.
QRect geometryOf(const DialogSpec& spec, int id) {
    QWidget* w = dialogControl(spec, id);
    return w ? w->geometry() : QRect();
}

class LayoutTest : public DialogTest {};

TEST_F(LayoutTest, TextHeightIsMeasuredInTheDialogFont) {
    runDialog(spec, [&](DialogSpec& s) {
        QFontMetrics metrics(dialogFont(s));
        EXPECT_EQ(s.textHeight, static_cast<uint32_t>(metrics.height()));
        EXPECT_EQ(measureText(s, "Abc").height(), metrics.height());
        // The spec's fontSize of 13 is taken as pixels, not points.
        EXPECT_EQ(s.windows->font.pixelSize(), 13);
        EXPECT_EQ(s.buttonHeight, static_cast<int>(s.textHeight));
        click(s, IdOk);
    });
}

TEST_F(LayoutTest, RowsOfAPageWithoutChoices) {
    runDialog(spec, [&](DialogSpec& s) {
        const int h = static_cast<int>(s.textHeight);
        EXPECT_EQ(s.itemTop, static_cast<int>(2.4 * h));
        EXPECT_EQ(s.tabInset, s.windows->tabBar->sizeHint().height());
        PageLayout L(s, s.windows->tabControl->width());
        EXPECT_EQ(L.W, s.windows->dialog->width());
        for (int t = ItemCount; t <= ItemPlain; ++t) {
            SCOPED_TRACE(t);
            const int y = L.y0 + t * L.r;
            EXPECT_EQ(geometryOf(s, IdValueControl + t), QRect(L.x_c, y, L.w_c, L.h_c));
            // The label sits a quarter of the text height lower than its edit box: 4 pixels for h
            // = 16.
            EXPECT_EQ(geometryOf(s, IdLabel + t), QRect(L.x_l, y + h / 4, L.w_l, L.h_c));
            EXPECT_EQ(dialogControl(s, IdValueControl + t),
                      s.windows->controlWindows[static_cast<size_t>(t)]);
        }
        // The tallest page decides the dialog's height; the buttons sit below it.
        const uint32_t page0 = static_cast<uint32_t>(L.y0 + 5 * L.r);
        // Only a lower bound, because contentBottom covers all pages and another one could reach
        // further down than these five rows.
        EXPECT_GE(s.contentBottom, page0);
        // With buttonHeight 16 and contentBottom 300 the dialog is 348 high, and the buttons start
        // at 308 and are 20 high.
        EXPECT_EQ(s.windows->dialog->height(),
                  3 * s.buttonHeight + static_cast<int>(s.contentBottom));
        QRect ok = geometryOf(s, IdOk);
        EXPECT_EQ(ok.y(), s.buttonHeight / 2 + static_cast<int>(s.contentBottom));
        EXPECT_EQ(ok.height(), static_cast<int>(1.3 * s.buttonHeight));
        const int W = s.windows->dialog->width();
        // Three equal gaps surround the two buttons: W = 300 and buttonWidth = 60 give a gap of
        // 60, with OK at 60 and Cancel at 180.
        const int gap = (W - 2 * s.buttonWidth) / 3;
        EXPECT_EQ(ok.x(), gap);
        EXPECT_EQ(geometryOf(s, IdCancel).x(), gap + gap + s.buttonWidth);
        click(s, IdOk);
    });
}

TEST_F(LayoutTest, ChoiceGroupAndCheckBoxes) {
    // Pages count from zero, so this opens the second one, whose items are ItemMode, ItemFlag and
    // ItemToggle.
    spec.currentPage = 1;
    runDialog(spec, [&](DialogSpec& s) {
        PageLayout L(s, s.windows->tabControl->width());
        // Groups and check boxes carry their own text, so they span the widths of both columns.
        const int G = L.w_c + L.w_l;
        // A group takes more height than a plain row: h = 16 gives h_c = 20 and an advance of 44,
        // and the box is 36 high, which leaves 8 pixels before the next row.
        const int advance = static_cast<int>(2.2 * L.h_c);
        EXPECT_EQ(s.groupInsetY, static_cast<int>(0.9 * L.h));
        EXPECT_EQ(geometryOf(s, IdGroupBox), QRect(L.x_c, L.y0, G, advance - L.h / 2));
        // The edit box and label of a choice item exist but stay hidden, since the group box and
        // radio buttons replace them.
        EXPECT_FALSE(dialogControl(s, IdValueControl + ItemMode)->isVisible());
        EXPECT_FALSE(dialogControl(s, IdLabel + ItemMode)->isVisible());
        int x = L.x_c + s.groupInsetX;
        for (int k = 0; k < 3; ++k) {
            const char* names[] = {"On", "HideInEdit", "None"};
            const int width = measureText(s, names[k]).width() + s.optionExtraWidth;
            EXPECT_EQ(geometryOf(s, IdRadioButton + k),
                      QRect(x, L.y0 + s.groupInsetY, width, L.h_c));
            // Options are packed by their measured text, so each position depends on the widths of
            // those before it.
            x += width + s.optionGap;
        }
        const int y1 = L.y0 + advance;
        EXPECT_EQ(geometryOf(s, IdValueControl + ItemFlag), QRect(L.x_c, y1, G, L.h_c));
        EXPECT_FALSE(dialogControl(s, IdLabel + ItemFlag)->isVisible());
        // Check boxes advance by the plain row step r, not by the group's step.
        EXPECT_EQ(geometryOf(s, IdValueControl + ItemToggle), QRect(L.x_c, y1 + L.r, G, L.h_c));
        click(s, IdOk);
    });
}

// One page: no tab strip, a separator line, and a choice whose options wrap.
class SinglePageTest : public DialogTest {
  protected:
    char wide = 'b';
    char plain = 'x';
    char lone = 'L';
    DialogItem single[3];
    uint32_t oneSize[2] = {1, 3};

    // Call this before runDialog. The spec keeps pointers to the members filled here, and the null
    // pageNames goes with the missing tab strip; the small width forces the first choice to wrap.
    void installSinglePage() {
        single[0].value = &wide;
        single[0].flags = KindChoice;
        single[0].label = "Wide:Alpha option,Beta option,Gamma option,Delta option,Epsilon option";
        single[0].choices = "abcde";
        single[1].value = &plain;
        single[1].flags = KindChoice;
        single[1].label = "Gaps:X,,Y";
        single[1].choices = "xy";
        single[2].value = &lone;
        single[2].flags = KindChoice;
        single[2].label = "Lone";
        single[2].choices = "L";
        spec.items = single;
        spec.pageSizes = oneSize;
        spec.pageNames = nullptr;
        spec.width = 120;
    }
};

TEST_F(SinglePageTest, WrappedOptionsGrowTheGroupAndPushTheNextRow) {
    installSinglePage();
    runDialog(spec, [&](DialogSpec& s) {
        EXPECT_EQ(s.windows->tabControl, nullptr);
        EXPECT_EQ(s.tabInset, 0);
        PageLayout L(s, s.windows->dialog->width());
        const int G = L.w_c + L.w_l;
        int advance = static_cast<int>(2.2 * L.h_c);
        int x = L.x_c + s.groupInsetX;
        int rowTop = L.y0 + s.groupInsetY;
        int rows = 1;
        const char* names[] = {"Alpha option", "Beta option", "Gamma option", "Delta option",
                               "Epsilon option"};
        for (int k = 0; k < 5; ++k) {
            const int width = measureText(s, names[k]).width() + s.optionExtraWidth;
            // This repeats the wrapping step by step: an option that would pass the limit returns
            // to the left inset one step s lower, and the group grows by the same amount. With h =
            // 16, two wraps raise the advance from 44 to 44 + 2 * 19 = 82.
            if (x + width > G + s.groupInsetX) {
                x = L.x_c + s.groupInsetX;
                rowTop += L.s;
                advance += L.s;
                ++rows;
            }
            EXPECT_EQ(geometryOf(s, IdRadioButton + k), QRect(x, rowTop, width, L.h_c)) << k;
            x += width + s.optionGap;
        }
        EXPECT_GE(rows, 2) << "the case must wrap";
        EXPECT_EQ(geometryOf(s, IdGroupBox), QRect(L.x_c, L.y0, G, advance - L.h / 2));
        // The next choice starts lower by the extra rows, and shows only "X" of X,,Y.
        const int y1 = L.y0 + advance;
        EXPECT_EQ(geometryOf(s, IdGroupBox + 1).y(), y1);
        // Radio button ids run in blocks of 15 per group, so the second group starts at 15 and the
        // third at 30, however many options are shown.
        EXPECT_TRUE(dialogControl(s, IdRadioButton + 15)->isVisible());
        EXPECT_EQ(dialogControlAs<QRadioButton>(s, IdRadioButton + 15)->text(), "X");
        // Id 16 belongs to the empty name between the two commas.
        EXPECT_FALSE(dialogControl(s, IdRadioButton + 16)->isVisible());
        // A label without ':' is one option named as the whole label.
        EXPECT_EQ(dialogControlAs<QGroupBox>(s, IdGroupBox + 2)->title(), "Lone");
        EXPECT_EQ(dialogControlAs<QRadioButton>(s, IdRadioButton + 30)->text(), "Lone");
        // The value 'L' equals the only letter in choices, so the button starts checked.
        EXPECT_TRUE(dialogControlAs<QRadioButton>(s, IdRadioButton + 30)->isChecked());
        EXPECT_FALSE(dialogControl(s, IdRadioButton + 31)->isVisible());
        // The second and third groups do not wrap, so each adds just the basic advance: 88 pixels
        // together for h = 16.
        const uint32_t bottom = static_cast<uint32_t>(y1 + 2 * static_cast<int>(2.2 * L.h_c));
        EXPECT_EQ(s.contentBottom, bottom);
        click(s, IdOk);
    });
    // Accepting without a change must leave the value as it was.
    EXPECT_EQ(wide, 'b');
}

// Ten choices fit on a page; one more must end in an error message, with the checked values
// untouched.
TEST_F(SinglePageTest, EleventhChoiceIsReported) {
    char choice[11];
    DialogItem many[11];
    for (int i = 0; i < 11; ++i) {
        choice[i] = 'a';
        many[i].value = &choice[i];
        many[i].flags = KindChoice;
        many[i].label = "C:a,b";
        many[i].choices = "ab";
    }
    uint32_t sizes[2] = {1, 11};
    spec.items = many;
    spec.pageSizes = sizes;
    // The click runs only if the dialog exists when the queued step fires; otherwise runDialog
    // skips the step.
    runDialog(spec, [&](DialogSpec& s) { click(s, IdOk); });
    // Stops the test here if nothing was reported, since the next lines read the first message.
    ASSERT_FALSE(platform.messages().empty());
    EXPECT_EQ(platform.messages()[0].text, "Too many group items on pagekit dlg page.");
    EXPECT_EQ(platform.messages()[0].caption, "Exiting on error");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(choice[i], 'a');
}

}  // namespace
