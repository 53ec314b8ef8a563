// The commands and the Open -> Edit -> Go -> Edit chain of the three window modes, with no window
// system: a scripted shell runs the dialogs and the tests run each queued command in turn.

#include "appmodel/application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/profile.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/read_sweeps.h"
#include "testsupport/scratch.h"

namespace {

// Sets an environment variable for the scope.
class EnvironmentScope {
  public:
    EnvironmentScope(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = std::make_unique<std::string>(old);
        setenv(name, value.c_str(), 1);
    }
    // Restoring tells a variable that was not set from one set to an empty value: the first is
    // removed again, the second put back.
    ~EnvironmentScope() {
        if (previous_)
            setenv(name_.c_str(), previous_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

  private:
    std::string name_;
    // Null when the variable was not set before the scope.
    std::unique_ptr<std::string> previous_;
};

// Where the places come from on each system.
#ifdef _WIN32
constexpr char kHomeVariable[] = "USERPROFILE";
constexpr char kConfigVariable[] = "APPDATA";
#else
constexpr char kHomeVariable[] = "HOME";
constexpr char kConfigVariable[] = "XDG_CONFIG_HOME";
#endif

// A shell without windows: it records what the model asks of it and ends each option dialog as
// the script says.
class ScriptedShell : public ShellServices {
  public:
    struct Answer {
        int32_t exitCode;
        std::function<void(DialogSpec&)> edit;
    };
    // Logs the run before it looks at the script, so an unexpected dialog is recorded too, along
    // with whether the main window was up at that moment.
    int runDialog(WindowHandle, DialogSpec& spec) override {
        dialogs.push_back({spec.caption, shown});
        if (script.empty()) {
            ADD_FAILURE() << "a dialog ran that the test did not expect: " << spec.caption;
            // Exit code 1 queues no further command in any of the three modes, so the chain stops
            // after the failure instead of asking for more dialogs.
            spec.exitCode = 1;
            return 0;
        }
        Answer answer = std::move(script.front());
        script.pop_front();
        // The edit runs before the exit code is stored, so the scripted code wins over one set by
        // the edit.
        if (answer.edit) answer.edit(spec);
        spec.exitCode = answer.exitCode;
        return 0;
    }
    void setMainWindowShown(bool on) override { shown = on; }
    void showAbout(WindowHandle) override { ++abouts; }
    // Counts only the forced redraws; the others leave no trace.
    void refreshView(bool force) override { forced += force ? 1 : 0; }

    struct DialogRun {
        std::string caption;
        bool windowShown;
    };
    std::deque<Answer> script;
    std::vector<DialogRun> dialogs;
    bool shown = false;
    int abouts = 0;
    int forced = 0;
};

// Each value tells where it came from: sample j of sweep s in file f is f * 1000 + s * 10 + j, so
// sweep 3 of file 2 starts at 2030.
testsupport::AbfFixture recording(int f, int sweeps) {
    std::vector<int16_t> samples;
    for (int s = 1; s <= sweeps; ++s)
        for (int j = 0; j < 4; ++j) samples.push_back(static_cast<int16_t>(f * 1000 + s * 10 + j));
    return testsupport::AbfFixture().sweeps(sweeps).samplesPerSweep(4).samples(samples);
}

// Entry 0 of the page sizes is the number of pages and the entries after it are the items on each,
// so sizes 2, 3, 4 mean 7 items in one flat table. The first item with the label is ticked, and a
// label that is not found fails the test.
void tick(DialogSpec& dialog, const std::string& label) {
    uint32_t count = 0;
    for (uint32_t p = 1; p <= dialog.pageSizes[0]; ++p) count += dialog.pageSizes[p];
    for (uint32_t i = 0; i < count; ++i)
        if (label == dialog.items[i].label) {
            *static_cast<char*>(dialog.items[i].value) = 'Y';
            return;
        }
    ADD_FAILURE() << "no item " << label;
}

Step next(Command command) { return {.next = command}; }
Step ending() {
    Step step;
    step.end = true;
    return step;
}
Step focusing() {
    Step step;
    step.focus = true;
    return step;
}

class ApplicationTest : public testing::Test {
  protected:
    // The home and configuration variables point into the scratch folder before anything asks for
    // the settings folder, so the tests neither read nor change the user's own settings.
    ApplicationTest()
        : home_(kHomeVariable, scratch_.file("home")),
          config_(kConfigVariable, scratch_.file("config")),
          scope_(ui_) {
        makeDirectories(scratch_.file("home"));
        ui_.setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
        window_ = ui_.createTopWindow("");
    }
    // Answers left over mean that a dialog the test counted on did not run, which the checks in
    // the test body could miss.
    ~ApplicationTest() override {
        EXPECT_EQ(ui_.unusedScript(), "");
        EXPECT_TRUE(shell_.script.empty()) << "option dialog answers left over";
    }

    void writeSettings(const std::string& text) {
        makeDirectories(settingsDirectory());
        testsupport::writeFileBytes(settingsFile(), std::vector<uint8_t>(text.begin(), text.end()));
    }
    void mode(char m) { writeSettings(std::string("[General]\nMainWindow=") + m + "\n"); }
    // The name is spelled out instead of built from the program's constant, so a change of the
    // file's name shows up as a failure.
    std::string settingsFile() const { return joinPath(settingsDirectory(), "SWEEPMIX.ini"); }
    std::string readKey(const std::string& section, const std::string& key) const {
        // The fallback text tells an absent key from one stored with an empty value.
        return profileReadString(section, key, "<missing>", settingsFile());
    }
    void answerDialog(int32_t exitCode, std::function<void(DialogSpec&)> edit = {}) {
        shell_.script.push_back({exitCode, std::move(edit)});
    }
    // Runs the queued commands as a shell's loop would, until one ends the program or none is
    // left; the commands run, in order.
    std::vector<Command> drain(Step step) {
        std::vector<Command> ran;
        // The limit of 50 keeps a chain that goes on queuing commands, such as Open and Edit in
        // turn, from hanging the test.
        while (step.next && !step.end && ran.size() < 50) {
            ran.push_back(*step.next);
            step = app_.perform(*step.next);
        }
        // Kept aside because the returned list cannot tell a chain that ended the program from one
        // that ran out of commands.
        ended_ = step.end;
        return ran;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui_.messages()) texts.push_back(m.text);
        return texts;
    }

    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // variables that name paths in it, and the state and shell before the application that is
    // given them.
    testsupport::ScratchDir scratch_;
    EnvironmentScope home_;
    EnvironmentScope config_;
    HeadlessPlatform ui_;
    PlatformScope scope_;
    WindowHandle window_;
    ShellState state_;
    ScriptedShell shell_;
    Application app_{state_, shell_, "help.html"};
    bool ended_ = false;
};

TEST_F(ApplicationTest, StartUpShowsTheWindowInModeOnAndOpensOtherwise) {
    // Mode O waits for the user with its window up. H and N have nothing on the screen, so
    // start-up queues Open itself.
    const struct {
        char mode;
        bool shown;
        Step step;
    } cases[] = {{'O', true, {}}, {'H', false, next(CommandOpen)}, {'N', false, next(CommandOpen)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        mode(c.mode);
        // Fresh objects for each case, so that no value from the previous mode is left when
        // start-up reads the new file.
        ShellState state;
        ScriptedShell shell;
        Application app(state, shell, "help.html");
        EXPECT_EQ(app.startUp(window_, {}), c.step);
        EXPECT_EQ(shell.shown, c.shown);
        EXPECT_FALSE(app.goEnabled());
        EXPECT_EQ(ui_.windowText(window_), "SWEEPMIX - (untitled)");
    }
}

// How the option dialog ended, in each mode: what comes next and whether the window shows.
TEST_F(ApplicationTest, TheDialogsEndingDecidesWhatComesNext) {
    // Codes -1 and -2 lead to Go and Open in every mode; only 0 and 1 depend on it. With 0, mode H
    // brings its window back while N ends the program; with 1, H ends as well, and O keeps its
    // window and takes the focus.
    const struct {
        char mode;
        int32_t exitCode;
        Step step;
        bool shownAfter;
    } cases[] = {
        {'O', -1, next(CommandGo), true},    {'H', -1, next(CommandGo), false},
        {'N', -1, next(CommandGo), false},   {'O', -2, next(CommandOpen), true},
        {'H', -2, next(CommandOpen), false}, {'N', -2, next(CommandOpen), false},
        {'O', 0, focusing(), true},          {'H', 0, focusing(), true},
        {'N', 0, ending(), false},           {'O', 1, focusing(), true},
        {'H', 1, ending(), false},           {'N', 1, ending(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.mode) + " " + std::to_string(c.exitCode));
        mode(c.mode);
        ShellState state;
        ScriptedShell shell;
        Application app(state, shell, "help.html");
        app.startUp(window_, {});
        // Without this the H and N rows would pass even if nothing hid the window, since a new
        // shell starts with it hidden.
        shell.shown = true;  // a mode-On window, or one shown after an earlier dialog
        shell.script.push_back({c.exitCode, {}});
        EXPECT_EQ(app.perform(CommandEdit), c.step);
        // Stops here on a mismatch, as the next check reads the first entry.
        ASSERT_EQ(shell.dialogs.size(), 1u);
        // Only mode On keeps the window up under the dialog.
        EXPECT_EQ(shell.dialogs[0].windowShown, c.mode == 'O');
        EXPECT_EQ(shell.shown, c.shownAfter);
    }
}

TEST_F(ApplicationTest, TheChainInModeNoneAveragesAndEndsWritingTheSettings) {
    mode('N');
    recording(1, 3).writeTo(scratch_.file("a.abf"));
    recording(2, 3).writeTo(scratch_.file("b.abf"));
    ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
    // The first answer, -1, sends the chain on to Go with averaging ticked; the second, 1, ends it
    // at the dialog that follows Go. Averaging pairs the sweeps of the two files, so 3 and 3 give
    // 3 sweeps, where appending would give 6.
    answerDialog(-1, [](DialogSpec& dialog) { tick(dialog, "Average across files?"); });
    answerDialog(1);
    const std::vector<Command> ran = drain(app_.startUp(window_, {}));

    EXPECT_EQ(ran, (std::vector<Command>{CommandOpen, CommandEdit, CommandGo, CommandEdit}));
    EXPECT_TRUE(ended_);
    EXPECT_TRUE(app_.goEnabled());
    EXPECT_EQ(state_.optionDialog().exitCode, 1);
    const std::string output = scratch_.file("a-averaged.abf");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Written:\n" + output + "  (3 sweeps)"});
    EXPECT_EQ(app_.outputsStatus(), "Wrote a-averaged.abf (3 sweeps).");
    EXPECT_EQ(app_.outputs(), std::vector<std::string>{output});
    EXPECT_EQ(shell_.forced, 1);  // the written output is drawn again whatever its name
    EXPECT_EQ(testsupport::readSweeps(output).size(), 3u);
    // The folder was taken from the file choice during the run, after start-up had saved its
    // settings, so finding it in the file proves a later write.
    EXPECT_EQ(readKey("General", "Data Directory"), scratch_.path());
    // The tick is 'Y' in the dialog's buffer but "1" in the file.
    EXPECT_EQ(readKey("Parameters", "Average across files?"), "1");
}

TEST_F(ApplicationTest, OutputsAreForgottenWithTheSelectionTheyCameFrom) {
    mode('O');
    recording(1, 2).writeTo(scratch_.file("a.abf"));
    recording(2, 2).writeTo(scratch_.file("b.abf"));
    app_.startUp(window_, {});
    ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
    // In mode O neither Open nor Go queues a successor, so the test issues each command itself.
    EXPECT_EQ(app_.perform(CommandOpen), Step{});
    EXPECT_EQ(app_.perform(CommandGo), Step{});
    EXPECT_EQ(app_.outputs(), std::vector<std::string>{scratch_.file("a-combined.abf")});
    ui_.chooseNextOpen(scratch_.file("b.abf"));
    app_.perform(CommandOpen);
    // The new selection empties the list of outputs, but the status sentence of the last run
    // stays; its 4 sweeps are 2 from each file, appended.
    EXPECT_TRUE(app_.outputs().empty());
    EXPECT_EQ(app_.outputsStatus(), "Wrote a-combined.abf (4 sweeps).");
}

TEST_F(ApplicationTest, GoWithoutASelectionWritesNothingAndSaysNothing) {
    mode('O');
    app_.startUp(window_, {});
    EXPECT_EQ(app_.perform(CommandGo), Step{});
    EXPECT_TRUE(ui_.messages().empty());
    // The settings file that start-up writes lies in a folder below this one, so it does not
    // appear in the list.
    EXPECT_EQ(testsupport::regularFilesIn(scratch_.path()), std::vector<std::string>{});
    EXPECT_EQ(app_.outputsStatus(), "");
}

TEST_F(ApplicationTest, HelpAboutAndExit) {
    mode('O');
    app_.startUp(window_, {});
    EXPECT_EQ(app_.perform(CommandHelp), Step{});
    EXPECT_EQ(ui_.helpDocuments(), std::vector<std::string>{"help.html"});
    EXPECT_EQ(app_.perform(CommandAbout), Step{});
    EXPECT_EQ(shell_.abouts, 1);
    // Changed after start-up has saved, so the value can reach the file only through Exit.
    state_.combine.dataDirectory = "/somewhere/else";
    EXPECT_EQ(app_.perform(CommandExit), ending());
    EXPECT_EQ(readKey("General", "Data Directory"), "/somewhere/else");
}

class NamedFiles : public ApplicationTest {
  protected:
    // The old folder is stored before the body switches to the scratch folder, where the relative
    // names given to start-up are found.
    NamedFiles() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(scratch_.path());
    }
    // Runs before the base class removes the scratch folder, so the process has left that folder
    // by then.
    ~NamedFiles() override { std::filesystem::current_path(previous_); }
    std::filesystem::path previous_;
};

TEST_F(NamedFiles, AreCombinedThenTheModeDecidesWhatShows) {
    for (char m : {'O', 'N'}) {
        SCOPED_TRACE(m);
        // Both keys go in one text because each call replaces the whole file; the mode helper
        // would drop the second.
        writeSettings(std::string("[General]\nMainWindow=") + m + "\nStatusBoxOn=0\n");
        recording(1, 2).writeTo(scratch_.file("a.abf"));
        recording(2, 3).writeTo(scratch_.file("b.abf"));
        ShellState state;
        ScriptedShell shell;
        Application app(state, shell, "help.html");
        const Step start = app.startUp(window_, {"a.abf", "b.abf"});
        EXPECT_EQ(start, next(CommandGoNamedFiles));
        EXPECT_EQ(ui_.windowText(window_), "SWEEPMIX - a.abf");
        // With no window in mode N, Edit must follow to give the user something to act on; in mode
        // O the window is enough.
        EXPECT_EQ(app.perform(CommandGoNamedFiles), m == 'O' ? Step{} : next(CommandEdit));
        EXPECT_EQ(shell.shown, m == 'O');
        EXPECT_TRUE(app.goEnabled());
        // No method is ticked, so the sweeps are appended: 2 + 3 = 5.
        EXPECT_EQ(testsupport::readSweeps(scratch_.file("a-combined.abf")).size(), 5u);
        // The current folder as the system spells it ("Z:\\..." under Wine).
        EXPECT_TRUE(std::filesystem::equivalent(state.combine.dataDirectory, scratch_.path()))
            << state.combine.dataDirectory;
        // Otherwise the second round would find the output already there and face the question
        // about overwriting.
        std::filesystem::remove(scratch_.file("a-combined.abf"));
    }
}

TEST_F(NamedFiles, ANameThatIsNoDataFileIsShownAndNothingRuns) {
    mode('N');
    const Step start = app_.startUp(window_, {"notes.txt"});
    // The bad name is reported within start-up itself, and the chain goes to the option dialog
    // instead of to a run.
    EXPECT_EQ(start, next(CommandEdit));
    ASSERT_EQ(ui_.messages().size(), 1u);
    EXPECT_EQ(ui_.messages()[0].caption, kNotAbfCaption);
    EXPECT_EQ(ui_.messages()[0].text, "notes.txt");
    EXPECT_EQ(ui_.windowText(window_), "SWEEPMIX - (untitled)");
    EXPECT_FALSE(app_.goEnabled());
}

}  // namespace
