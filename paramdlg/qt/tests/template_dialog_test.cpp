// The dialog's fixed controls come from the layout value: one widget per created control, of
// the control's class, at its place in dialog units.

#include "template_dialog.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <vector>

#include "paramdlg_qt/dialog_windows.h"

namespace {

// Builds a small layout by hand, lets createLayoutControls turn it into widgets, and compares each
// widget with its layout entry. The dialog itself is never shown.
TEST(TemplateDialog, CreatesTheLayoutsControlsInDialogUnits) {
    DialogLayout layout;
    layout.style = kStylePopup | kStyleSetFont;
    layout.x = 10;
    layout.y = 20;
    layout.cx = 200;
    layout.cy = 100;
    // Layout texts are code page 1252 bytes: 0xE9 is é and 0x80 is the euro sign, which the window
    // title must show as Unicode.
    layout.title = "Caf\xe9 \x80";
    layout.pointSize = 8;
    layout.typeface = "MS Sans Serif";
    const uint32_t shown = kStyleChild | kStyleVisible;
    // Exit alone lacks kStyleVisible, so it must be created but hidden. The last radio button lies
    // beyond createdCount and must not become a widget at all.
    layout.controls = {
        {shown | kStyleTabStop | kButtonDefPush, 4, 80, 40, 12, IdGo, kClassButton, "&Go"},
        {kStyleChild, 1, 1, 20, 20, IdExit, kClassButton, "E&xit"},
        {shown | kStaticCenter, 20, 4, 160, 12, IdCaptionLine, kClassStatic, "\x80 line"},
        {shown | kStyleGroup | kButtonGroupBox, 10, 30, 180, 40, IdGroupBox, kClassButton, "g"},
        {shown | kButtonAutoRadio, 20, 42, 30, 12, IdRadioButton, kClassButton, "a"},
        {shown | kButtonAutoRadio, 60, 42, 30, 12, IdRadioButton + 1, kClassButton, "b"},
        {shown | kButtonAutoRadio, 100, 42, 30, 12, IdRadioButton + 2, kClassButton, "laid out"},
    };
    layout.createdCount = 6;

    ParameterDialog dialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    DialogWindows windows;
    windows.templateFont = templateFont(layout);
    // A horizontal unit is a quarter of the first number, a vertical one an eighth of the second.
    // So x 10 becomes 10 * 6 / 4 = 15, y 20 becomes 32.5 and rounds to 33, and the size 200 by 100
    // becomes 300 by 163.
    const DialogUnits units{6, 13};
    std::vector<int> commands;
    dialog.onCommand = [&](int id) { commands.push_back(id); };
    createLayoutControls(layout, units, dialog, windows, nullptr);

    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Café €"));
    // The layout position counts from the top left of the usable screen area, which a panel may
    // move away from 0,0.
    const QPoint origin = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    EXPECT_EQ(dialog.geometry(), QRect(origin + QPoint(15, 33), QSize(300, 163)));

    // The size is checked before the loop, because operator[] there would add an empty entry for a
    // missing id.
    EXPECT_EQ(windows.controls.size(), 6u);
    EXPECT_EQ(windows.controls.count(IdRadioButton + 2), 0u);
    for (std::size_t i = 0; i < layout.createdCount; ++i) {
        const DialogControl& c = layout.controls[i];
        SCOPED_TRACE(c.id);
        QWidget* w = windows.controls[c.id];
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->property("controlId").toInt(), c.id);
        EXPECT_EQ(w->geometry(), QRect(units.x(c.x), units.y(c.y), units.x(c.cx), units.y(c.cy)));
        // isVisible() would be false for every control while the dialog is not shown;
        // isVisibleTo() tells whether the control would appear along with it.
        EXPECT_EQ(w->isVisibleTo(&dialog), (c.style & kStyleVisible) != 0);
        EXPECT_EQ(w->font(), windows.templateFont);
    }

    auto* go = qobject_cast<QPushButton*>(windows.controls[IdGo].data());
    auto* exit = qobject_cast<QPushButton*>(windows.controls[IdExit].data());
    ASSERT_TRUE(go && exit);
    EXPECT_TRUE(go->isDefault());
    EXPECT_FALSE(exit->isDefault());
    // Hidden or not, a button reports its id through onCommand, and the order of the clicks is
    // kept.
    go->click();
    exit->click();
    EXPECT_EQ(commands, (std::vector<int>{IdGo, IdExit}));

    auto* line = qobject_cast<QLabel*>(windows.controls[IdCaptionLine].data());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8("€ line"));
    EXPECT_TRUE(line->alignment() & Qt::AlignHCenter);
    ASSERT_NE(qobject_cast<QGroupBox*>(windows.controls[IdGroupBox].data()), nullptr);

    // The radio buttons of a group exclude each other.
    QButtonGroup* group = windows.choiceGroups[0];
    ASSERT_NE(group, nullptr);
    // Two, not three: the radio button that was only laid out does not join the group.
    EXPECT_EQ(group->buttons().size(), 2);
    auto* a = qobject_cast<QRadioButton*>(windows.controls[IdRadioButton].data());
    auto* b = qobject_cast<QRadioButton*>(windows.controls[IdRadioButton + 1].data());
    ASSERT_TRUE(a && b);
    // The first button is checked beforehand, so that it can only end up unchecked because the
    // second one excluded it.
    a->setChecked(true);
    b->setChecked(true);
    EXPECT_FALSE(a->isChecked());
}

}  // namespace
