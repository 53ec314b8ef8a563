// The commands and the Edit/Go/Open chain.

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/about.h"
#include "app/app_icon.h"
#include "app/help.h"
#include "appmodel/preferences.h"
#include "shell_fixture.h"
#include "sweepmix/version.h"

namespace {

using Chain = ShellTest;

// The item's value is an untyped pointer, so this fits only items whose value is a char, as a
// switch's is; 'Y' turns it on.
void tick(DialogItem* item) { *static_cast<char*>(item->value) = 'Y'; }

// The whole chain in one run: the Open dialog takes two files, the option dialog answers Go, and
// the dialog returns and is left. The answers are set up beforehand and used in order while drain
// runs the queued commands.
TEST_F(Chain, AveragingTwoFilesFromTheDialogBringsTheDialogBack) {
    recording(1, 3).writeTo(scratch_.file("a.abf"));
    recording(2, 3).writeTo(scratch_.file("b.abf"));
    startUp();
    ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
    // The answer -1 asks for Go; the callback ticks the item while the dialog is up, before that
    // answer is taken.
    answerDialog(-1, [this](DialogSpec&) { tick(item("Average across files?")); });
    // The answer 1 to the second dialog ends the program, which is why quits_ holds one 0 below.
    answerDialog(1);
    drain();

    ASSERT_EQ(dialogRuns_.size(), 2u);
    EXPECT_EQ(dialogRuns_[0].pages, 3u);
    EXPECT_EQ(dialogRuns_[1].exitCodeAtStart, 0);  // Go's outcome was taken
    // "Status upon completion?" is on unless the settings say otherwise.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                  "Written:\n" + scratch_.file("a-averaged.abf") + "  (3 sweeps)"});
    EXPECT_EQ(ui_.messages().back().caption, "SWEEPMIX");
    EXPECT_EQ(window_->outputsStatus(), "Wrote a-averaged.abf (3 sweeps).");
    // Each sample is the mean of the two files' samples. Sweep 1, sample 0 is (1000 + 2000 + 20) /
    // 2 = 1510, and sweep 3, sample 3 is (3000 + 66) / 2 = 1533.
    std::vector<std::vector<int16_t>> expected;
    for (int k = 1; k <= 3; ++k) {
        expected.emplace_back();
        for (int j = 0; j < 4; ++j)
            expected.back().push_back(static_cast<int16_t>((1000 + 2000 + 2 * (k * 10 + j)) / 2));
    }
    EXPECT_EQ(readSweeps(scratch_.file("a-averaged.abf")), expected);
    EXPECT_TRUE(window_->action(CommandGo)->isEnabled());
    EXPECT_EQ(quits_, std::vector<int>{0});
    // Leaving wrote the data directory and the values of the table in use.
    EXPECT_EQ(readKey("General", "Data Directory"), scratch_.path());
    // The switch is 'Y' in memory but is written to the settings as 1.
    EXPECT_EQ(readKey("Parameters", "Average across files?"), "1");
}

// Cancelled from the progress window: no box, the status bar says so, the dialog comes back.
TEST_F(Chain, ACancelledGoSaysSoInTheStatusBar) {
    recording(1, 6).writeTo(scratch_.file("a.abf"));
    recording(2, 6).writeTo(scratch_.file("b.abf"));
    startUp();
    ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
    answerDialog(-1, [this](DialogSpec&) { tick(item("Average across files?")); });
    answerDialog(1);
    // Three of the six sweeps are done when the cancel comes, and the last progress position noted
    // must still be 3.
    ui_.cancelProgressAt(3);
    drain();
    ASSERT_EQ(dialogRuns_.size(), 2u);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    ASSERT_FALSE(ui_.progress().empty());
    EXPECT_EQ(ui_.progress().back().position, 3);
    EXPECT_EQ(window_->outputsStatus(), "Go cancelled.");
}

// The first Open dialog is cancelled, so the option dialog comes up without files. Its answer -2
// asks for Open again, which this time picks a file.
TEST_F(Chain, OpenFromTheDialogRunsTheOpenDialogAndTheDialogComesBack) {
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    startUp();
    ui_.cancelNextOpen();
    answerDialog(-2);
    ui_.chooseNextOpen(scratch_.file("a.abf"));
    answerDialog(1);
    drain();
    ASSERT_EQ(dialogRuns_.size(), 2u);
    // With no file selected the dialog has one page; with a file it has three.
    EXPECT_EQ(dialogRuns_[0].pages, 1u);
    EXPECT_EQ(dialogRuns_[1].pages, 3u);
    EXPECT_EQ(ui_.openDialogs().size(), 2u);
}

TEST_F(Chain, GoFromTheMenuRunsTheCombineWithoutTheDialog) {
    // With this setting start-up shows no option dialog of its own, so the test drives each step
    // from the menu.
    writeSettingsText("[General]\nMainWindow=O\n");
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    recording(2, 2).writeTo(scratch_.file("b.abf"));
    startUp();
    ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
    window_->action(CommandOpen)->trigger();
    drain();
    // Triggering a disabled action does nothing, so this also relies on the selection having
    // enabled Go.
    window_->action(CommandGo)->trigger();
    drain();
    EXPECT_TRUE(dialogRuns_.empty());
    // Averaging is off, so the two sweeps of each file are joined to 2 + 2 = 4 rather than merged
    // into 2.
    EXPECT_EQ(readSweeps(scratch_.file("a-combined.abf")).size(), 4u);
    EXPECT_TRUE(quits_.empty());
}

// Calls perform directly, because the grayed menu item would stop the command before it reached
// the code under test.
TEST_F(Chain, GoWithoutASelectionDoesNothing) {
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    window_->perform(CommandGo);
    drain();
    EXPECT_TRUE(dialogRuns_.empty());
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(testsupport::regularFilesIn(scratch_.path()), std::vector<std::string>{});
}

enum class Ending { ExitItem, CloseBox };

// Runs the same test for the Exit item and for closing the window, which must have the same
// effect.
class Leaving : public ShellTest, public testing::WithParamInterface<Ending> {};

TEST_P(Leaving, WritesTheDataDirectoryAndTheParametersOnly) {
    writeSettingsText("[General]\nMainWindow=O\nFont size=13\n");
    startUp();
    // Three values are changed in memory only. The first two must reach the settings on leaving,
    // and the font size must not.
    shell_.combine.dataDirectory = "/somewhere/else";
    std::strcpy(shell_.combine.options.combinedSuffix.data(), "-joined");
    shell_.optionDialog().fontSize = 17;  // a preference: written at start-up and by Preferences
    if (GetParam() == Ending::ExitItem)
        window_->action(CommandExit)->trigger();
    else
        window_->close();
    drain();
    // One entry, not two: the Exit item closes the window, and only the close event performs the
    // command.
    EXPECT_EQ(quits_, std::vector<int>{0});
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(readKey("General", "Data Directory"), "/somewhere/else");
    EXPECT_EQ(readKey("Parameters", "Combined Suffix"), "-joined");
    // Still the number from the settings text above, not the 17 held in memory.
    EXPECT_EQ(readKey("General", "Font size"), "13");
}

INSTANTIATE_TEST_SUITE_P(Ways, Leaving, testing::Values(Ending::ExitItem, Ending::CloseBox));

TEST_F(Chain, PreferencesWriteTheWholeFileEvenAfterCancel) {
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    // Behind the program's back; the preferences rewrite every key from what the program holds.
    writeSettingsText("[General]\nMainWindow=O\nFont size=40\nMessageBox=1\n");
    // The answer 1 cancels the preferences dialog, and the settings are written all the same.
    answerDialog(1);
    window_->action(CommandPreferences)->trigger();
    drain();
    EXPECT_EQ(preferencesRuns_.size(), 1u);
    // The 40 put into the file is replaced by the 13 the program held since start-up, and
    // MessageBox goes from 1 back to 0.
    EXPECT_EQ(readKey("General", "Font size"), "13");
    EXPECT_EQ(readKey("General", "MessageBox"), "0");
    // This key was not in the text written above, so finding it shows that the keys are written
    // out in full, not just updated.
    EXPECT_EQ(readKey("General", "StatusBoxOn"), "1");
}

// Compares addresses, not just values: the items point straight into the option dialog's fields,
// so an edit takes effect without being copied back.
TEST_F(Chain, ThePreferencesDialogEditsTheOptionDialogsOwnFields) {
    startUp();
    PreferencesDialog prefs;
    buildPreferencesDialog(shell_, prefs);
    const DialogSpec& spec = prefs.spec;
    EXPECT_STREQ(spec.caption, "SweepMix Preferences");
    EXPECT_EQ(spec.fontSize, 13);
    EXPECT_EQ(spec.fontName, shell_.optionDialog().fontName);
    // The height is compared with that of a fresh DialogSpec, so a changed default does not break
    // the test.
    EXPECT_EQ((std::vector<int>{spec.left, spec.top, spec.width, spec.height}),
              (std::vector<int>{70, 10, 180, DialogSpec{}.height}));
    EXPECT_EQ((std::vector<int>{spec.controlLeftPercent, spec.controlWidthPercent,
                                spec.labelLeftPercent, spec.labelWidthPercent}),
              (std::vector<int>{5, 45, 52, 43}));
    EXPECT_EQ(spec.filesEnabled, 0);
    EXPECT_EQ(spec.mainWindowMode, 'O');
    EXPECT_EQ(spec.hasGoButton + spec.hasOpenButton + spec.hasPrefsButton, 0);
    ASSERT_EQ(spec.pageSizes[0], 1u);
    // An assertion that stops the test, because the loop below reads five items.
    ASSERT_EQ(spec.pageSizes[1], 5u);
    DialogSpec& option = shell_.optionDialog();
    const std::vector<std::tuple<std::string, uint32_t, void*>> expected = {
        {"Annoying Error Messages?", KindSwitch, &option.showErrorMessages},
        {"Status upon completion?", KindSwitch, &option.statusOnCompletion},
        {"MainWindow:On,HideInEdit,None", KindChoice, &option.mainWindowMode},
        {"Dialog Font", KindText, shell_.fontNameBuffer.data()},
        {"Dialog Font Size", KindInteger, &option.fontSize},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spec.items[i].label, std::get<0>(expected[i]));
        EXPECT_EQ(itemKind(spec.items[i]), std::get<1>(expected[i]));
        EXPECT_EQ(spec.items[i].value, std::get<2>(expected[i]));
    }
    // One letter for each choice in the label, in the same order: On is 'O', HideInEdit is 'H' and
    // None is 'N'.
    EXPECT_STREQ(spec.items[2].choices, "OHN");
    EXPECT_EQ(spec.items[3].valueSize, 300u);
}

TEST_F(Chain, HelpOpensTheProgramsOwnDocumentAtItsContents) {
    startUp();
    ui_.cancelNextOpen();
    // The answer 0 closes the option dialog without ending the program, so the menu can still be
    // used.
    answerDialog(0);
    drain();
    window_->action(CommandHelp)->trigger();
    ASSERT_EQ(ui_.helpDocuments(), std::vector<std::string>{"qrc:/help/sweepmix.html"});
    // Dropping the three letters "qrc" turns "qrc:/help/sweepmix.html" into
    // ":/help/sweepmix.html", the form in which QFile opens a resource.
    QFile document(helpDocumentUrl().mid(3));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(document.readAll());
    for (const char* topic :
         {"name=\"contents\"", "Sweep lists", "1..20,X5..8", "Average across", "Subtract two files",
          "Remove Unnecessary Channels", "Combined Suffix", ".smx", "Preferences", "HideInEdit",
          "This is not an ABF File!!"})
        EXPECT_TRUE(text.contains(topic)) << topic;
}

TEST_F(Chain, TheAboutBoxShowsTheVersionAndTheBuildDate) {
    EXPECT_EQ(aboutTitleLine(), std::string("SweepMix, Version ") + kSweepmixVersion);
    EXPECT_THAT(kSweepmixVersion, testing::MatchesRegex("[0-9]+(\\.[0-9]+)+"));
    // The compiler's date pads a day below 10 with a space, as in "Jan  5 2024", so the first
    // place of the day may be blank.
    EXPECT_THAT(aboutNotice(),
                testing::MatchesRegex(".*, built [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]{4}"));

    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    QStringList texts;
    // Set up before the trigger, because the box runs its own event loop and the trigger returns
    // only when it closes. The timer fires inside that loop.
    QTimer::singleShot(0, [&texts] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (auto* label : box->findChildren<QLabel*>())
            texts << label->objectName() + ":" + label->text();
        // The OK button has "1" as its object name. Without this click the box would stay open and
        // the test would hang.
        box->findChild<QPushButton*>("1")->click();
    });
    window_->action(CommandAbout)->trigger();
    // Sorting puts 1006 before 1007 whatever order the labels were found in.
    texts.sort();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].toStdString(), std::string("1006:SweepMix, Version ") + kSweepmixVersion);
    EXPECT_TRUE(texts[1].startsWith("1007:"));
}

TEST_F(Chain, TheMainWindowAndItsDialogsShowTheProgramIcon) {
    const QList<QSize> sizes{QSize(48, 48), QSize(256, 256)};
    ASSERT_EQ(applicationIcon().availableSizes(), sizes);
    installApplicationIdentity();
    EXPECT_EQ(QGuiApplication::desktopFileName(), kSweepmixAppId);
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    // The window is given no icon of its own here and falls back to the application's, which is
    // why the identity is installed first.
    EXPECT_EQ(window_->windowIcon().availableSizes(), sizes);
    QList<QSize> boxSizes;
    QTimer::singleShot(0, [&boxSizes] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        boxSizes = box->windowIcon().availableSizes();
        box->findChild<QPushButton*>("1")->click();
    });
    window_->action(CommandAbout)->trigger();
    EXPECT_EQ(boxSizes, sizes);
    // The icon is global to the process, so it is cleared for the tests that follow.
    QGuiApplication::setWindowIcon(QIcon());
}

// Flattens the menu bar into one string, so that a moved, missing or renamed entry shows up as a
// difference. Only one level is opened, so the channel popup appears by its title alone.
TEST_F(Chain, TheMenuAndItsKeys) {
    startUp();
    QStringList menu;
    for (QAction* top : window_->menuBar()->actions()) {
        menu << top->text();
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                menu << (a->isSeparator() ? QString("-") : "  " + a->text());
    }
    EXPECT_EQ(menu.join('|').toStdString(),
              "&File|  &Open...\tCtrl+O|  E&xit|Para&meters|  &Edit \tAlt+E|-|"
              "  &Read\tAlt+R|  &Save\tAlt+S|-|  &Preferences\tAlt+P|&View|"
              "  Stored &counts|  C&hannel|&Go|"
              "&Help|  &Help|  About SWEEPMIX...");

    // Each command's item in the menu, with the keys that run it.
    const std::vector<std::tuple<Command, std::string, std::string>> items = {
        {CommandOpen, "&Open...\tCtrl+O", "Ctrl+O"},
        {CommandExit, "E&xit", ""},
        {CommandEdit, "&Edit \tAlt+E", "Alt+E"},
        {CommandRead, "&Read\tAlt+R", "Alt+R, F8"},
        {CommandSave, "&Save\tAlt+S", "Alt+S, F9"},
        {CommandPreferences, "&Preferences\tAlt+P", "Alt+P"},
        {CommandGo, "&Go", "F10"},
        {CommandHelp, "&Help", "F1"},
        {CommandAbout, "About SWEEPMIX...", ""}};
    // The text after the tab is only what the item displays; the keys that work are checked
    // separately. Read shows Alt+R but also answers to F8.
    for (const auto& [command, text, keys] : items) {
        SCOPED_TRACE(text);
        QAction* a = window_->action(command);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text().toStdString(), text);
        QStringList shortcuts;
        for (const QKeySequence& key : a->shortcuts()) shortcuts << key.toString();
        EXPECT_EQ(shortcuts.join(", ").toStdString(), keys);
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    }
}

TEST_F(Chain, AKeyOfAGrayedItemDoesNothing) {
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    ASSERT_FALSE(window_->action(CommandGo)->isEnabled());
    // A disabled action ignores trigger() just as it ignores its key, so no command reaches the
    // program.
    window_->action(CommandGo)->trigger();    // F10 before any selection
    window_->action(CommandHelp)->trigger();  // F1
    EXPECT_EQ(ui_.helpDocuments().size(), 1u);
    EXPECT_TRUE(messageTexts().empty());
}

// Queues Help from inside the option dialog and expects it to run before the dialog has returned.
TEST_F(Chain, CommandsPostedDuringAModalLoopRunInIt) {
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    answerDialog(0, [this](DialogSpec&) {
        window_->queue(CommandHelp);
        QEventLoop nested;  // the option dialog's own loop
        // Help was posted before this timer was started, so it is delivered before the loop is
        // told to quit.
        QTimer::singleShot(0, &nested, &QEventLoop::quit);
        nested.exec();
        EXPECT_EQ(ui_.helpDocuments().size(), 1u);
    });
    window_->perform(CommandEdit);
    // Still one after the dialog has closed: the queued command ran once, inside the nested loop,
    // and not again.
    EXPECT_EQ(ui_.helpDocuments().size(), 1u);
}

}  // namespace
