// Names on the command line become the selection, Go runs, and the program carries on.

#include <QAction>
#include <filesystem>

#include "shell_fixture.h"

namespace {

// Runs the test in the scratch directory, where the names are taken from.
class CommandLine : public ShellTest {
  protected:
    // The working directory belongs to the whole process, so the old one is kept in previous_
    // before the body changes it. The base class is built first, so scratch_ already exists here.
    CommandLine() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(scratch_.path());
    }
    // This runs before the base class destroys scratch_, so the process has left the scratch
    // directory by the time that object goes away, and later tests start where this one did.
    ~CommandLine() override { std::filesystem::current_path(previous_); }
    std::filesystem::path previous_;
};

TEST_F(CommandLine, TwoNamesAreCombinedAndTheDialogComesUp) {
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    recording(2, 3).writeTo(scratch_.file("b.abf"));
    // The answer has to be queued before the start, because a dialog that finds the queue empty
    // fails the test.
    answerDialog(1);
    startUp({"a.abf", "b.abf"});
    // The title is checked before drain(), so the selection must be made inside startUp() itself
    // and not by a posted command.
    EXPECT_EQ(ui_.windowText(window_->handle()), "SWEEPMIX - a.abf");
    drain();
    EXPECT_TRUE(ui_.openDialogs().empty());
    // The names were given relative to the working directory, yet the message holds the full path.
    // The 5 sweeps are the 2 of a.abf followed by the 3 of b.abf.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                  "Written:\n" + scratch_.file("a-combined.abf") + "  (5 sweeps)"});
    EXPECT_EQ(readSweeps(scratch_.file("a-combined.abf")).size(), 5u);
    ASSERT_EQ(dialogRuns_.size(), 1u);
    EXPECT_EQ(dialogRuns_[0].pages, 3u);
    EXPECT_EQ(shell_.combine.dataDirectory, scratch_.path());
    EXPECT_EQ(readKey("General", "Data Directory"), scratch_.path());
    EXPECT_TRUE(window_->action(CommandGo)->isEnabled());
    // The window's quit callback adds one entry per call, so this demands exactly one request to
    // quit, with code 0.
    EXPECT_EQ(quits_, std::vector<int>{0});
}

TEST_F(CommandLine, InModeOnTheMainWindowIsShownAfterGo) {
    // No dialog answer is queued, because with MainWindow=O none may run. The suffix from this
    // file decides the output name a-all.abf below.
    writeSettingsText("[General]\nMainWindow=O\n[Parameters]\nCombined Suffix=-all\n");
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    startUp({scratch_.file("a.abf")});
    EXPECT_FALSE(window_->isVisible());
    drain();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(dialogRuns_.empty());
    EXPECT_EQ(readSweeps(scratch_.file("a-all.abf")).size(), 2u);
}

// The method saved with the last session's dialog is the method of a command-line start.
TEST_F(CommandLine, TheSavedAverageIsAppliedToTheNamedFiles) {
    writeSettingsText(
        "[General]\nMainWindow=N\nStatusBoxOn=0\n[Parameters]\nAverage across files?=1\n");
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    recording(3, 2).writeTo(scratch_.file("b.abf"));
    answerDialog(1);
    startUp({"a.abf", "b.abf"});
    drain();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{});
    // Averaging takes the place of combining, so no file with the combined suffix may appear
    // beside the averaged one.
    EXPECT_FALSE(std::filesystem::exists(scratch_.file("a-combined.abf")));
    const auto sweeps = readSweeps(scratch_.file("a-averaged.abf"));
    ASSERT_EQ(sweeps.size(), 2u);
    // Index 1 is sweep 2. Its samples are 1020 + j in a.abf and 3020 + j in b.abf, so their mean
    // is 2020 + j for j from 0 to 3.
    EXPECT_EQ(sweeps[1], (std::vector<std::int16_t>{2020, 2021, 2022, 2023}));
    // The option is 'Y' in memory but 1 in the settings file, so both forms are checked.
    EXPECT_EQ(shell_.combine.options.average, 'Y');
    EXPECT_EQ(readKey("Parameters", "Average across files?"), "1");
    // With "Status upon completion?" off only the status bar says what was written.
    EXPECT_EQ(window_->outputsStatus(), "Wrote a-averaged.abf (2 sweeps).");
}

// One refused start: the arguments, the texts of all messages in order, and the caption of the
// last one. The mark {dir} in a text is replaced by the scratch path, which is known only at run
// time.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> messages;
    const char* caption;
};

class RefusedCommandLine : public CommandLine, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandLine, NothingIsWrittenAndTheDialogComesUp) {
    const RefusedCase& c = GetParam();
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    testsupport::AbfFixture().floatData().writeTo(scratch_.file("f.abf"));
    // The list is taken after both inputs are written, so the comparison below sees only what the
    // start itself adds or removes.
    const auto before = testsupport::regularFilesIn(scratch_.path());
    answerDialog(1);
    startUp(c.arguments);
    drain();
    std::vector<std::string> expected = c.messages;
    // The library's text in an error box names the whole file.
    for (std::string& text : expected)
        if (auto at = text.find("{dir}"); at != std::string::npos)
            text = text.replace(at, 5, scratch_.path());
    EXPECT_EQ(messageTexts(), expected);
    // This must stop the test, since back() on an empty list is undefined.
    ASSERT_FALSE(ui_.messages().empty());
    EXPECT_EQ(ui_.messages().back().caption, c.caption);
    EXPECT_EQ(testsupport::regularFilesIn(scratch_.path()), before);
    ASSERT_EQ(dialogRuns_.size(), 1u);
    // With nothing selected the dialog has one page, against three when the files were accepted.
    EXPECT_EQ(dialogRuns_[0].pages, 1u);
    EXPECT_FALSE(window_->action(CommandGo)->isEnabled());
    EXPECT_EQ(ui_.windowText(window_->handle()), "SWEEPMIX - (untitled)");
}

// In the first case notes.txt is never created, yet the message is not about opening it, so the
// name alone is refused. The last case repeats one good file 31 times, leaving only the count to
// object to.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(RefusedCase{"NotAnAbfName",
                                {"notes.txt", "a.abf"},
                                {"notes.txt"},
                                "This is not an ABF File!!"},
                    RefusedCase{"Missing",
                                {"a.abf", "gone.abf"},
                                {"Cannot open file '{dir}/gone.abf'. (No such file or directory)"},
                                "Error"},
                    RefusedCase{"Incompatible",
                                {"a.abf", "f.abf"},
                                {"Data format does not match.", "Files not compatible."},
                                "Error"},
                    RefusedCase{"TooMany",
                                std::vector<std::string>(31, "a.abf"),
                                {"too many selected files"},
                                "Error"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
