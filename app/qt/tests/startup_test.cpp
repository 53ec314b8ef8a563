// Start-up, the settings file and the window modes.

#include <QAction>

#include "app/help.h"
#include "appmodel/settings.h"
#include "shell_fixture.h"

namespace {

using Startup = ShellTest;

// In this mode startUp() posts Open instead of running it, so everything up to the first drain()
// sees the program before a dialog has come up. Window texts, menu state and the settings file can
// be checked there without scripting an answer.
TEST_F(Startup, FirstRunCreatesTheSettingsAndStartsWithTheOpenDialog) {
    startUp();
    // Created at start-up with the defaults, before anything else has run.
    EXPECT_EQ(settingsText(),
              "[General]\n"
              "Font=comic sans ms\n"
              "Font size=13\n"
              "MessageBox=0\n"
              "MainWindow=N\n"
              "Data Directory=" +
                  scratch_.file("home") +
                  "/lab\n"
                  "StatusBoxOn=1\n"
                  "[Parameters]\n"
                  "Combined Suffix=-combined\n"
                  "Subtracted Suffix=-subtracted\n"
                  "Averaged Suffix=-averaged\n"
                  "Single Channel Suffix=-reduced\n");
    EXPECT_TRUE(ui_.openDialogs().empty());  // posted, not run yet
    EXPECT_EQ(ui_.windowText(window_->handle()), "SWEEPMIX - (untitled)");
    EXPECT_FALSE(window_->action(CommandGo)->isEnabled());
    EXPECT_EQ(window_->action(CommandAbout)->text(), "About SWEEPMIX...");
    // Both sizes follow from the default font size: 13 / 13.1 * 260 = 258.02 and 13 / 13.1 * 240 =
    // 238.17, with the fraction dropped.
    EXPECT_EQ(shell_.optionDialog().height, 258);
    EXPECT_EQ(shell_.optionDialog().width, 238);

    // Cancelling the open dialog still brings up the option dialog, with the suffix page only;
    // leaving it ends the program in this mode.
    ui_.cancelNextOpen();
    // Exit code 1 is what edit() treats as a cancel. The answer has to be set before drain(),
    // because the dialog runs inside it.
    answerDialog(1);
    // Runs the whole chain: the posted Open is cancelled, open() posts Edit, and edit() runs the
    // dialog and then quits.
    drain();
    ASSERT_EQ(ui_.openDialogs().size(), 1u);
    ASSERT_EQ(dialogRuns_.size(), 1u);
    EXPECT_EQ(dialogRuns_[0].pages, 1u);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(quits_, std::vector<int>{0});
}

// One row pairs a MainWindow value, as written in the file, with the code the dialog ends with,
// and says whether the program then quits or shows its window.
struct ModeCase {
    const char* name;
    const char* modeValue;
    int32_t exitCode;
    bool quits;
    bool mainWindowShown;
};

class CancelledOpen : public ShellTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(CancelledOpen, TheOptionDialogComesUpAndItsEndDependsOnTheMode) {
    const ModeCase& c = GetParam();
    // The file holds this one key, so the other settings come from the defaults.
    writeSettingsText(std::string("[General]\nMainWindow=") + c.modeValue + "\n");
    startUp();
    ui_.cancelNextOpen();
    answerDialog(c.exitCode);
    drain();
    ASSERT_EQ(dialogRuns_.size(), 1u);
    // edit() hides the main window before it runs the dialog in both modes tested here.
    EXPECT_FALSE(dialogRuns_[0].mainWindowVisible);
    EXPECT_EQ(dialogRuns_[0].pages, 1u);
    // Both arms name the vector type because a conditional expression cannot take bare braces.
    EXPECT_EQ(quits_, c.quits ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_EQ(window_->isVisible(), c.mainWindowShown);
}

// Mode N quits on OK as well as on Cancel, while HideInEdit quits on Cancel and shows the window
// on OK. The last row spells the mode out in full, the one before it gives just the letter H.
INSTANTIATE_TEST_SUITE_P(Modes, CancelledOpen,
                         testing::Values(ModeCase{"NoneCancel", "N", 1, true, false},
                                         ModeCase{"NoneOk", "N", 0, true, false},
                                         ModeCase{"HideInEditCancel", "H", 1, true, false},
                                         ModeCase{"HideInEditOk", "HideInEdit", 0, false, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A first run has no main window and no menu; the option dialog itself reaches Help.
TEST_F(Startup, OnAFirstRunTheOptionDialogReachesHelp) {
    startUp();
    EXPECT_EQ(shell_.mode(), kModeNone);
    ui_.cancelNextOpen();
    // The callback works on the dialog while it is up. An ASSERT inside it leaves the callback
    // alone, so a missing handler skips the call to onHelp and the test goes on to the checks
    // below.
    answerDialog(1, [](DialogSpec& dialog) {
        ASSERT_TRUE(dialog.onHelp);
        ASSERT_TRUE(dialog.onAbout);
        ASSERT_TRUE(dialog.onPrefs);
        dialog.onHelp(dialog.dialogWindow);
    });
    drain();
    ASSERT_EQ(ui_.helpDocuments().size(), 1u);
    EXPECT_EQ(ui_.helpDocuments()[0], helpDocumentUrl().toStdString());
    EXPECT_FALSE(window_->isVisible());
}

// In mode On startUp() shows the window and posts nothing, so the first drain() must leave the
// list of open dialogs empty.
TEST_F(Startup, ModeOnShowsTheWindowAndOpenDoesNotBringUpTheDialog) {
    writeSettingsText("[General]\nMainWindow=On\n");
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    startUp();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(shell_.mode(), 'O');
    // The long form "On" is written back as its single letter.
    EXPECT_EQ(readKey("General", "MainWindow"), "O");
    drain();
    EXPECT_TRUE(ui_.openDialogs().empty());

    ui_.chooseNextOpen(scratch_.file("a.abf"));
    window_->action(CommandOpen)->trigger();
    drain();
    // open() posts Edit in the other modes; here the selection is made and the window simply
    // stays.
    EXPECT_TRUE(dialogRuns_.empty());
    EXPECT_TRUE(window_->action(CommandGo)->isEnabled());
    EXPECT_EQ(ui_.windowText(window_->handle()), "SWEEPMIX - a.abf");

    // Edit runs the dialog with the main window up, and OK leaves both as they were.
    answerDialog(0);
    window_->action(CommandEdit)->trigger();
    drain();
    ASSERT_EQ(dialogRuns_.size(), 1u);
    EXPECT_TRUE(dialogRuns_[0].mainWindowVisible);
    // With a file selected the dialog has three pages, against the single suffix page of the
    // cancelled cases above.
    EXPECT_EQ(dialogRuns_[0].pages, 3u);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(quits_.empty());
}

// The file field is the complete text of the settings file. The remaining fields are the values
// expected both in memory and in the file afterwards.
struct SettingsCase {
    const char* name;
    const char* file;
    int fontSize;
    char mode;
    const char* fontName;
};

class SettingsRepair : public ShellTest, public testing::WithParamInterface<SettingsCase> {};

// The rows all end in mode N, so the cancelled dialog also takes the program through its exit path
// before the file is read back. The repaired values must survive that second write too.
TEST_P(SettingsRepair, ValuesAreReadRepairedAndWrittenBack) {
    const SettingsCase& c = GetParam();
    writeSettingsText(c.file);
    ui_.cancelNextOpen();
    answerDialog(1);
    startUp();
    drain();
    EXPECT_EQ(shell_.optionDialog().fontSize, c.fontSize);
    EXPECT_EQ(shell_.mode(), c.mode);
    EXPECT_STREQ(shell_.optionDialog().fontName, c.fontName);
    EXPECT_EQ(readKey("General", "Font size"), std::to_string(c.fontSize));
    EXPECT_EQ(readKey("General", "MainWindow"), std::string(1, c.mode));
    EXPECT_EQ(readKey("General", "Font"), c.fontName);
}

// Zero and negative sizes both fall back to 13, and an empty or unknown mode becomes N. In the
// last row the escape \x02 ends at the g because g is no hex digit; a word starting with a to f
// would be swallowed by the escape.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsRepair,
    testing::Values(
        SettingsCase{"FontSizeZero", "[General]\nFont size=0\n", 13, 'N', "comic sans ms"},
        SettingsCase{"FontSizeKept", "[General]\nFont size=16\nFont=DejaVu Sans\n", 16, 'N',
                     "DejaVu Sans"},
        SettingsCase{"FontEmpty", "[General]\nFont=\n", 13, 'N', "comic sans ms"},
        SettingsCase{"NegativeSize", "[General]\nFont size=-4\n", 13, 'N', "comic sans ms"},
        SettingsCase{"UnknownMode", "[General]\nMainWindow=X\n", 13, 'N', "comic sans ms"},
        SettingsCase{"EmptyMode", "[General]\nMainWindow=\n", 13, 'N', "comic sans ms"},
        SettingsCase{"NotAProfile", "\x01\x02garbage\n==\n[", 13, 'N', "comic sans ms"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(Startup, TheDialogSizeFollowsTheFontSizeOfTheFile) {
    // The sizes are cut, not rounded: for size 20 the height works out at 396.9 and must come out
    // as 396, where rounding would give 397.
    EXPECT_EQ(dialogHeightFor(13), 258);
    EXPECT_EQ(dialogWidthFor(13), 238);
    writeSettingsText("[General]\nFont size=20\n");
    ui_.cancelNextOpen();
    answerDialog(1);
    startUp();
    drain();
    EXPECT_EQ(shell_.optionDialog().height, 396);  // 20 / 13.1 * 260 = 396.9
    EXPECT_EQ(shell_.optionDialog().width, 366);   // 20 / 13.1 * 240 = 366.4
}

// A font name of 250 characters is compared whole, so a buffer or a read that cut it short would
// fail here. The [Parameters] section sets one suffix, which must reach the combine options rather
// than stay in the file.
TEST_F(Startup, TheParametersSectionFillsTheSuffixesAndALongFontNameIsKept) {
    const std::string font(250, 'f');
    writeSettingsText("[General]\nFont=" + font + "\n[Parameters]\nAveraged Suffix=-mean\n");
    ui_.cancelNextOpen();
    answerDialog(1);
    startUp();
    drain();
    EXPECT_STREQ(shell_.combine.options.averagedSuffix.data(), "-mean");
    EXPECT_EQ(std::string(shell_.optionDialog().fontName), font);
}

}  // namespace
