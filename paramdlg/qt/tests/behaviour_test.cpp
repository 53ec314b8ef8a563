// Field checks, reports, page switch and the buttons of a running dialog.

#include <sys/stat.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <filesystem>

#include "dialog_behaviour.h"
#include "dialog_driver.h"
#include "dialog_fixture.h"
#include "paramdlg/caption.h"

using namespace dialogtest;

namespace {

// One entry typed into one field. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct FieldCase {
    const char* name;
    int item;
    const char* typed;
    // Whether the check turns the entry down, which the test sees as exactly one beep.
    bool bad;
    const char* shownAfter;  // the edit box once the field has been checked (and reported)
};

// Each case runs as a test of its own, with a new fixture and so with the starting values.
class FieldCheckTest : public DialogTest, public testing::WithParamInterface<FieldCase> {};

// Moving the focus away sets off the check, so the target must be another field: count when plain
// is tested, otherwise plain. With messages off and the beep on, a rejected entry can be counted:
// 21 in count, whose range is 1 to 20, beeps once and the box shows 7 again.
TEST_P(FieldCheckTest, LeavingTheFieldChecksIt) {
    const FieldCase& c = GetParam();
    spec.showErrorMessages = 0;
    spec.beepOnError = 1;
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, c.item, c.typed);
        focusItem(s, c.item == ItemPlain ? ItemCount : ItemPlain);
        EXPECT_EQ(edit(s, c.item)->text().toStdString(), c.shownAfter);
        // The error has been dealt with by now, so the OK below is not held up and the run ends
        // with exit code 0.
        EXPECT_EQ(s.fieldError, 0);
        click(s, IdOk);
    });
    EXPECT_EQ(platform.beeps(), c.bad ? 1 : 0);
    EXPECT_EQ(spec.exitCode, 0);
}

// Values at start: count 7, gain 1.25, scale 1, sweeps "1..5", plain 3.
INSTANTIATE_TEST_SUITE_P(
    Examples, FieldCheckTest,
    testing::Values(FieldCase{"LetterInInteger", ItemPlain, "12abc", true, "3"},
                    FieldCase{"ExponentInInteger", ItemPlain, "1e3", false, "1"},
                    FieldCase{"PointInInteger", ItemPlain, "1.5", true, "3"},
                    FieldCase{"LoneMinusInReal", ItemGain, "-", false, "0"},
                    FieldCase{"RealShownInItsOwnForm", ItemGain, "1.50", false, "1.5"},
                    FieldCase{"IntegerAboveRange", ItemCount, "21", true, "7"},
                    FieldCase{"IntegerAtRangeEnd", ItemCount, "20", false, "20"},
                    FieldCase{"RealBelowRange", ItemScale, "0.4", true, "1"},
                    FieldCase{"ListUpperCased", ItemSweeps, "1..4,x2", false, "1..4,X2"},
                    FieldCase{"ListOutOfRange", ItemSweeps, "1..13", true, "1..5"},
                    FieldCase{"ListWithLetters", ItemSweeps, "1..4b", true, "1..5"}),
    [](const testing::TestParamInfo<FieldCase>& testCase) { return testCase.param.name; });

// The values are looked at while the dialog still runs: a field is stored when it is left, not
// just at OK. Reading stops at the first character an integer cannot use, so 1e3 stores 1, and a
// lone minus stores 0.
TEST_F(DialogTest, ExampleValuesAreStored) {
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemPlain, "1e3");
        typeInto(s, ItemGain, "-");
        focusItem(s, ItemCount);
        EXPECT_EQ(values.plain, 1);
        EXPECT_EQ(values.gain, 0.0f);
        click(s, IdOk);
    });
}

// One bad entry and the whole text of the message box it must bring up.
struct MessageCase {
    const char* name;
    int item;
    const char* typed;
    const char* text;
};

class MessageTest : public DialogTest, public testing::WithParamInterface<MessageCase> {};

// The counterpart of the beep test: here the report is a message box, and no beep may come with
// it. After it the focus is back in the bad field and focusedControl names that field.
TEST_P(MessageTest, BadEntryIsReported) {
    const MessageCase& c = GetParam();
    WindowHandle dialogWindow;
    runDialog(spec, [&](DialogSpec& s) {
        // Copied during the run, because spec.dialogWindow is reset when the dialog ends and the
        // box's owner is compared after that.
        dialogWindow = s.dialogWindow;
        typeInto(s, c.item, c.typed);
        focusItem(s, c.item == ItemPlain ? ItemCount : ItemPlain);
        // The report puts the focus back on the bad field.
        EXPECT_TRUE(edit(s, c.item)->hasFocus());
        EXPECT_EQ(s.focusedControl, IdValueControl + c.item);
        click(s, IdCancel);
    });
    ASSERT_EQ(platform.messages().size(), 1u);
    const MessageBoxRequest& box = platform.messages()[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, "Parameter Error");
    EXPECT_EQ(box.icon, IconWarning);
    EXPECT_EQ(box.buttons, ButtonsOk);
    EXPECT_EQ(box.owner, dialogWindow);
    EXPECT_EQ(platform.beeps(), 0);
}

// The first line is the item's label, the second the rule with its range. A list error adds a
// third line that names the character, except for 2,X2: that is well formed, but excludes the one
// sweep it names, so there is no position to point at.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageTest,
    testing::Values(MessageCase{"IntegerInRange", ItemCount, "30",
                                "Count\nmust be an integer between 1 and 20!"},
                    MessageCase{"List", ItemSweeps, "0..3",
                                "Sweeps\nmust be a valid list of numbers  between 1 and 12!\n"
                                "at character 1: sweep 0 is not within 1..12"},
                    MessageCase{"ListWithLeadingExclusion", ItemSweeps, "x1..3",
                                "Sweeps\nmust be a valid list of numbers  between 1 and 12!\n"
                                "at character 1: an exclusion needs the sweeps it excludes "
                                "from: write 1..12,X1..3"},
                    MessageCase{"ListNamingNoSweep", ItemSweeps, "2,X2",
                                "Sweeps\nmust be a valid list of numbers  between 1 and 12!"},
                    MessageCase{"Real", ItemGain, "x", "Gain\nmust be a number!"},
                    MessageCase{"RealInRange", ItemScale, "2.5",
                                "Scale\nmust be a number between 0.5 and 2!"}),
    [](const testing::TestParamInfo<MessageCase>& testCase) { return testCase.param.name; });

// Switching off both reports silences the check without disabling it: 99 is still rejected, the
// box returns to 7 and 7 is what OK stores.
TEST_F(DialogTest, SilentWithBothReportSwitchesOff) {
    spec.showErrorMessages = 0;
    spec.beepOnError = 0;
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemCount, "99");
        focusItem(s, ItemPlain);
        EXPECT_EQ(edit(s, ItemCount)->text(), "7");
        click(s, IdOk);
    });
    EXPECT_TRUE(platform.messages().empty());
    EXPECT_EQ(platform.beeps(), 0);
    EXPECT_EQ(values.count, 7);
}

// A page switch has to pass the check of the field being left. The first click finds 12abc,
// reports it once and leaves the page standing with count back at 7; the second finds a good entry
// and goes through.
TEST_F(DialogTest, BadEntryThenTabClickKeepsThePage) {
    runDialog(spec, [&](DialogSpec& s) {
        QTabBar* tabs = s.windows->tabBar;
        ASSERT_NE(tabs, nullptr);
        typeInto(s, ItemCount, "12abc");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        settle();
        // The tab bar and the description must agree after a refused switch, or the bar would mark
        // a page that is not shown.
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(s.currentPage, 0);
        ASSERT_NE(edit(s, ItemCount), nullptr) << "the page was destroyed";
        EXPECT_EQ(edit(s, ItemCount)->text(), "7");
        EXPECT_EQ(platform.messages().size(), 1u);
        // A good entry lets the next click through; the page is read back first.
        typeInto(s, ItemPlain, "11");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        settle();
        EXPECT_EQ(s.currentPage, 1);
        EXPECT_EQ(s.shownPage, 1);
        EXPECT_EQ(values.plain, 11);
        // The count field was on the page just left, so its control is gone and the lookup gives
        // null.
        EXPECT_EQ(edit(s, ItemCount), nullptr);
        click(s, IdOk);
    });
    EXPECT_EQ(spec.currentPage, 1);  // the next run opens here
}

// Calls dialogCommand directly, since a mouse click could move the focus and set off the check by
// itself. The first OK rejects 0, puts 7 back and keeps the dialog open; the second finds a good
// field and ends it, so there is one message in all.
TEST_F(DialogTest, OkWithBadFocusedFieldStaysOpen) {
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemCount, "0");
        // The key press leaves the focus in the field: OK checks it itself.
        dialogCommand(s, IdOk);
        settle();
        EXPECT_FALSE(s.windows->ended);
        EXPECT_EQ(edit(s, ItemCount)->text(), "7");
        dialogCommand(s, IdOk);
    });
    EXPECT_EQ(spec.exitCode, 0);
    EXPECT_EQ(platform.messages().size(), 1u);
}

// Mode 'N' shows Exit and Minimize in place of OK and Cancel, yet Escape still cancels. The new
// values are stored as the fields are left, 12 and 2..3, and the cancel has to bring back 7 and
// 1..5 from before the run.
TEST_F(DialogTest, EscapeInModeNCancelsAndRestores) {
    spec.mainWindowMode = 'N';
    runDialog(spec, [&](DialogSpec& s) {
        EXPECT_TRUE(dialogControl(s, IdExit)->isVisible());
        EXPECT_FALSE(dialogControl(s, IdOk)->isVisible());
        EXPECT_FALSE(dialogControl(s, IdCancel)->isVisible());
        EXPECT_TRUE(dialogControl(s, IdMinimize)->isVisible());
        EXPECT_EQ(dialogControlAs<QPushButton>(s, IdMinimize)->text(), "__");
        EXPECT_EQ(s.windows->dialog->parentWidget(), nullptr);  // its own task-bar entry
        typeInto(s, ItemCount, "12");
        typeInto(s, ItemSweeps, "2..3");
        focusItem(s, ItemPlain);
        EXPECT_EQ(values.count, 12);
        EXPECT_STREQ(values.sweeps, "2..3");
        // The key goes to the dialog itself, whose reject passes it on as IdEscape.
        QTest::keyClick(s.windows->dialog, Qt::Key_Escape);
    });
    // Exit code 1 stands for a cancelled run, 0 for one whose values were kept.
    EXPECT_EQ(spec.exitCode, 1);
    EXPECT_EQ(values.count, 7);
    EXPECT_STREQ(values.sweeps, "1..5");
}

// Unlike Escape in the same mode, Exit accepts the entries: exit code 0, and count stays at 12.
TEST_F(DialogTest, ExitInModeNKeepsTheValues) {
    spec.mainWindowMode = 'N';
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemCount, "12");
        click(s, IdExit);
    });
    EXPECT_EQ(spec.exitCode, 0);
    EXPECT_EQ(values.count, 12);
}

// With goEndsDialog set, Go ends the run with -1 and leaves the work to the caller, so onGo is not
// called. The page must still be read back first: the flag clicked just before has to arrive as
// 'Y'.
TEST_F(DialogTest, GoEndingTheDialogReadsThePageBack) {
    spec.hasGoButton = 1;
    spec.goEndsDialog = 1;
    int calls = 0;
    spec.onGo = [&](WindowHandle) { return ++calls; };
    // The flag is on the second page, so the dialog has to open there for its check box to exist.
    spec.currentPage = 1;
    runDialog(spec, [&](DialogSpec& s) {
        auto* flag = dialogControlAs<QCheckBox>(s, IdValueControl + ItemFlag);
        ASSERT_NE(flag, nullptr);
        // On the box itself: the check box's click area ends with its text.
        QTest::mouseClick(flag, Qt::LeftButton, {}, QPoint(4, flag->height() / 2));
        click(s, IdGo);
    });
    EXPECT_EQ(spec.exitCode, -1);
    EXPECT_EQ(values.flag, 'Y');
    EXPECT_EQ(calls, 0);
}

// Go makes the current values the ones a later Cancel returns to. Count starts at 7, is 9 at Go
// and 15 afterwards; Cancel gives 9, not 7. countAtGo shows that the page was read back before the
// callback ran.
TEST_F(DialogTest, CancelAfterGoReturnsToTheGoValues) {
    spec.hasGoButton = 1;
    int calls = 0;
    int countAtGo = 0;
    spec.onGo = [&](WindowHandle) {
        countAtGo = values.count;
        return ++calls;
    };
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemCount, "9");
        click(s, IdGo);
        settle();
        typeInto(s, ItemCount, "15");
        focusItem(s, ItemPlain);
        EXPECT_EQ(values.count, 15);
        click(s, IdCancel);
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(countAtGo, 9);
    EXPECT_EQ(spec.exitCode, 1);
    EXPECT_EQ(values.count, 9);
}

// Open ends the run with -2, which lets the caller tell it from Go with its -1. Whether onOpen
// gets called is not tested here.
TEST_F(DialogTest, OpenEndingTheDialogGivesMinusTwo) {
    spec.hasOpenButton = 1;
    spec.openEndsDialog = 1;
    spec.onOpen = [](WindowHandle) { return 1; };
    runDialog(spec, [&](DialogSpec& s) { click(s, IdOpen); });
    EXPECT_EQ(spec.exitCode, -2);
}

// The 8 is still just text in the edit box when the button is clicked. The callback can see it
// only if the page is read back first, and it must also be handed a valid dialog window.
TEST_F(DialogTest, PrefsCallbackSeesThePageReadBack) {
    spec.hasPrefsButton = 1;
    int seen = 0;
    spec.onPrefs = [&](WindowHandle dialog) {
        EXPECT_TRUE(dialog);
        seen = values.plain;
        return 0;
    };
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemPlain, "8");
        click(s, IdPrefs);
        click(s, IdOk);
    });
    EXPECT_EQ(seen, 8);
}

// Checked from inside the run, because the backup file is removed when the dialog ends.
TEST_F(DialogTest, BackupFileIsPrivateWhileTheDialogRuns) {
    runDialog(spec, [&](DialogSpec& s) {
        const std::string& backup = s.windows->backupFile;
        ASSERT_FALSE(backup.empty());
        // rfind with position 0 can match at the very start only, which makes this a test of the
        // path's prefix.
        EXPECT_EQ(backup.rfind(tempDir.path() + "/pkt", 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(backup.c_str(), &st), 0);
        // The mask drops the file type bits; 0600 leaves reading and writing to the owner and
        // nothing to anyone else.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        click(s, IdOk);
    });
}

// Pages count from 0, so a start page of 7 falls back to 2, the last one. The description, the tab
// bar and the controls on screen must all agree on it.
TEST_F(DialogTest, PageBeyondTheTableShowsTheLastPage) {
    spec.currentPage = 7;
    runDialog(spec, [&](DialogSpec& s) {
        EXPECT_EQ(s.currentPage, 2);
        EXPECT_EQ(s.windows->tabBar->currentIndex(), 2);
        EXPECT_NE(edit(s, ItemSuffix), nullptr);
        click(s, IdOk);
    });
}

// Of the 19 characters typed, 15 remain: the edit box takes at most valueSize - 1, which leaves
// room for the terminating zero.
TEST_F(DialogTest, TextNeverOutgrowsItsBuffer) {
    spec.currentPage = 2;
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemSuffix, "-a-very-long-suffix");
        click(s, IdOk);
    });
    EXPECT_STREQ(values.suffix, "-a-very-long-su");
}

// Follows a choice both ways. The stored option checks the second button, and clicking the third
// stores its option character 'N'. The toggle starts at 5 to show that a switch counts as on for a
// value other than 1 and comes back as plain 1.
TEST_F(DialogTest, ChoiceShowsAndReadsBackItsOption) {
    spec.currentPage = 1;
    values.toggle = 5;
    runDialog(spec, [&](DialogSpec& s) {
        EXPECT_EQ(dialogControlAs<QGroupBox>(s, IdGroupBox)->title(), "MainWindow");
        const char* names[] = {"On", "HideInEdit", "None"};
        for (int j = 0; j < 3; ++j) {
            auto* radio = dialogControlAs<QRadioButton>(s, IdRadioButton + j);
            ASSERT_NE(radio, nullptr);
            EXPECT_TRUE(radio->isVisible());
            EXPECT_EQ(radio->text(), names[j]);
            EXPECT_EQ(radio->isChecked(), j == 1);
        }
        // The item has three options, so the group's fourth button has to stay hidden.
        EXPECT_FALSE(dialogControl(s, IdRadioButton + 3)->isVisible());
        EXPECT_TRUE(dialogControlAs<QCheckBox>(s, IdValueControl + ItemToggle)->isChecked());
        QTest::mouseClick(dialogControl(s, IdRadioButton + 2), Qt::LeftButton);
        // Filling the group switches its exclusivity off for a while; this fails if it is not
        // switched on again.
        EXPECT_FALSE(dialogControlAs<QRadioButton>(s, IdRadioButton + 1)->isChecked());
        click(s, IdOk);
    });
    EXPECT_EQ(values.mode, 'N');
    EXPECT_EQ(values.toggle, 1);
}

// A new file name reaches both the window title and the caption line inside the dialog, which
// serves as title in a window without a frame.
TEST_F(DialogTest, CaptionShowsTheParameterFile) {
    std::string title;
    runDialog(spec, [&](DialogSpec& s) {
        std::snprintf(s.fileName.data(), s.fileName.size(), "%s", "cells");
        updateCaption(s);
        // Copied out now, because the dialog no longer exists once the run is over.
        title = s.windows->dialog->windowTitle().toStdString();
        EXPECT_EQ(dialogControlAs<QLabel>(s, IdCaptionLine)->text().toStdString(), title);
        click(s, IdOk);
    });
    EXPECT_EQ(title, "Test Dialog - cells");
    // The callback refers to the dialog, so it must not remain in the description after the run.
    EXPECT_FALSE(spec.captionChanged);
}

// Count is saved as 4, then changed to 16, and Read has to bring the 4 back into both the box and
// the value. The caption shows cells for cells.prm, without directory and extension.
TEST_F(DialogTest, SaveThenReadShowsTheFileValues) {
    spec.hasSaveButton = 1;
    spec.hasReadButton = 1;
    testsupport::ScratchDir dir;
    const std::string file = dir.file("cells.prm");
    // Both file dialogs are answered with the same path, so Read gets what Save has written.
    platform.chooseNextSave(file);
    platform.chooseNextOpen(file);
    const auto workingDirectory = std::filesystem::current_path();
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, ItemCount, "4");
        click(s, IdSave);
        settle();
        EXPECT_EQ(s.windows->dialog->windowTitle(), "Test Dialog - cells");
        typeInto(s, ItemCount, "16");
        click(s, IdRead);
        settle();
        // The page was built again from the values read.
        ASSERT_NE(edit(s, ItemCount), nullptr);
        EXPECT_EQ(edit(s, ItemCount)->text(), "4");
        click(s, IdOk);
    });
    EXPECT_EQ(values.count, 4);
    // Choosing a file in another directory must not leave the process there.
    EXPECT_EQ(std::filesystem::current_path(), workingDirectory);
    EXPECT_EQ(platform.saveDialogs().size(), 1u);
    EXPECT_EQ(platform.openDialogs().size(), 1u);
}

}  // namespace

namespace {

// The main window's keys work in the dialog where it gives them a meaning.
TEST_F(DialogTest, KeysReachHelpPreferencesFilesOpenAndGo) {
    std::vector<std::string> calls;
    // Makes a callback that records its name, so that the order of the calls can be compared at
    // the end.
    auto note = [&calls](const char* name) {
        return [&calls, name](WindowHandle) {
            calls.push_back(name);
            return 0;
        };
    };
    spec.onHelp = note("help");
    spec.onPrefs = note("prefs");
    spec.onOpen = note("open");
    spec.onGo = note("go");
    spec.hasGoButton = 1;
    testsupport::ScratchDir dir;
    platform.chooseNextSave(dir.file("keys.prm"));
    platform.chooseNextOpen(dir.file("keys.prm"));
    runDialog(spec, [&](DialogSpec& s) {
        ASSERT_NE(edit(s, ItemCount), nullptr);
        // F9 comes before F8 because the file has to be saved before it can be read. These two
        // have no callback to record them and are counted through the platform's file dialogs
        // instead.
        for (QKeyCombination key :
             {QKeyCombination(Qt::Key_F1), Qt::ALT | Qt::Key_P, QKeyCombination(Qt::Key_F9),
              QKeyCombination(Qt::Key_F8), Qt::CTRL | Qt::Key_O, QKeyCombination(Qt::Key_F10)}) {
            // Read builds the page again, so the box is looked up for each key.
            QTest::keyClick(edit(s, ItemCount), key.key(), key.keyboardModifiers());
            settle();
        }
        click(s, IdOk);
    });
    EXPECT_EQ(calls, (std::vector<std::string>{"help", "prefs", "open", "go"}));
    EXPECT_EQ(platform.saveDialogs().size(), 1u);
    EXPECT_EQ(platform.openDialogs().size(), 1u);
}

// A right click on the background offers Help, Preferences, Read, Save and About.
TEST_F(DialogTest, BackgroundMenuOffersHelpPreferencesFilesAndAbout) {
    int about = 0;
    spec.onHelp = [](WindowHandle) { return 0; };
    spec.onPrefs = [](WindowHandle) { return 0; };
    spec.onAbout = [&about](WindowHandle) { return ++about; };
    QStringList offered;
    runDialog(spec, [&](DialogSpec& s) {
        QDialog* dialog = s.windows->dialog;
        // Showing the menu blocks inside sendEvent until it closes, so the look at it is queued
        // beforehand and runs in the menu's own event loop.
        QTimer::singleShot(0, [&offered] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) offered << action->text();
            // The last entry is About. Its command is posted, not run on the spot, which is why
            // settle() follows before the dialog is closed.
            menu->actions().back()->trigger();
            menu->close();
        });
        const QPoint corner(2, dialog->height() - 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, corner, dialog->mapToGlobal(corner));
        QApplication::sendEvent(dialog, &event);
        settle();
        click(s, IdOk);
    });
    // The entries come in the order in which the dialog adds its commands. Open and Go would not
    // appear even with callbacks set, as they are added as keys without a text.
    EXPECT_EQ(offered, (QStringList{"&Help", "&Preferences...", "&Read Parameters...",
                                    "&Save Parameters...", "&About..."}));
    EXPECT_EQ(about, 1);
}

}  // namespace
