/*
 * Drives the Open command against a scripted platform and real ABF files in a scratch directory. A
 * test writes its files, queues the dialog's answer, runs openSources, then checks the status, the
 * boxes and the shared CombineState. Status 0 means that the selection was taken, possibly with a
 * warning, and -1 that it was cancelled or refused. Answers must be queued before the call,
 * because the dialog is answered while openSources runs.
 */
#include "appmodel/selection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

struct Shown {
    std::string caption, text;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a mismatch as caption
// and text instead of raw bytes.
void PrintTo(const Shown& s, std::ostream* os) { *os << s.caption << ": " << s.text; }

// Reduces each recorded box to caption and text, in the order shown, so that whole sequences can
// be compared with ==.
std::vector<Shown> shown(const HeadlessPlatform& headless) {
    std::vector<Shown> out;
    for (const auto& m : headless.messages()) out.push_back({m.caption, m.text});
    return out;
}

// Fixture whose state_ and app_ last for one test, so cases looped inside a test share them. Such
// loops put a fresh HeadlessPlatform in scope per case, which gives every case its own script and
// its own list of boxes, while app_.mainWindow remains the window created here.
class Selection : public testing::Test {
  protected:
    Selection() : scope_(headless_) {
        setDefaultOptions(state_.options);
        state_.dataDirectory = dir_.path();
        // The window has to exist before initOpenDialog is handed its handle.
        app_.mainWindow = headless_.createTopWindow("");
        initOpenDialog(state_, app_.mainWindow);
        refreshOptions(state_);
    }

    std::string write(const std::string& name, const AbfFixture& fixture) {
        std::string path = dir_.file(name);
        fixture.writeTo(path);
        return path;
    }

    // Open as the shell runs it: the boxes it leaves are shown.
    int open() {
        // openSources only returns its notices. They become boxes in showNotices, so a test that
        // reads headless.messages() has to come through this helper.
        const SelectionResult opened = openSources(app_, state_, app_.mainWindow);
        showNotices(opened.notices);
        return opened.status;
    }

    uint32_t pageCount() const { return state_.optionDialog.pageSizes[0]; }

    ScratchDir dir_;
    HeadlessPlatform headless_;
    // Declared after headless_, since members are built in declaration order and this one is
    // constructed from it. Destruction runs the other way, so the scope ends while the platform
    // still exists.
    PlatformScope scope_;
    AppState app_;
    CombineState state_;
};

TEST_F(Selection, RefusalsShowTheirMessagesAndLeaveAnEmptySelection) {
    const Shown notCompatible{"Error", "Files not compatible."};
    write("int.abf", AbfFixture().sweeps(2));
    write("float.abf", AbfFixture().sweeps(2).floatData());
    write("events.abf", AbfFixture().mode(1).synch({{0, 512}, {1000, 512}}));
    struct Case {
        const char* name;
        // Queues the dialog's answer on the case's own platform; the string is the scratch
        // directory.
        std::function<void(HeadlessPlatform&, const std::string&)> script;
        std::vector<Shown> messages;  // an empty text: the library's message, not checked here
    };
    const Case cases[] = {
        {"cancelled", [](HeadlessPlatform& h, const std::string&) { h.cancelNextOpen(); }, {}},
        {"result too long",
         [](HeadlessPlatform& h, const std::string&) { h.overflowNextOpen(); },
         {{"SWEEPMIX", "Files Selection error!\nToo many selected?"}}},
        // The answer's room: the directory, each name and one more NUL, in 2048 characters.
        {"names beyond the answer's room",
         [](HeadlessPlatform& h, const std::string& d) {
             // With several names the answer holds the directory, both names, a NUL after each of
             // the three and a final NUL. The lengths add up to 2045, and 4 NULs make 2049, one
             // more than the room.
             h.chooseNextOpen(d,
                              {std::string(1000, 'a'), std::string(2045 - d.size() - 1000, 'b')});
         },
         {{"SWEEPMIX", "Files Selection error!\nToo many selected?"}}},
        {"names that just fit it",
         [](HeadlessPlatform& h, const std::string& d) {
             // One character shorter: 2044 plus 4 NULs is exactly 2048. The answer is accepted,
             // and the failure comes later, from opening files that do not exist.
             h.chooseNextOpen(d,
                              {std::string(1000, 'a'), std::string(2044 - d.size() - 1000, 'b')});
         },
         {{"Error", ""}}},
        {"one path beyond it",
         [](HeadlessPlatform& h, const std::string& d) {
             // A single file comes as one full path. Directory, slash and name make 2048
             // characters, which leaves no place for the terminating NUL.
             h.chooseNextOpen(d, {std::string(2048 - d.size() - 1, 'a')});
         },
         {{"SWEEPMIX", "Files Selection error!\nToo many selected?"}}},
        {"31 files",
         [](HeadlessPlatform& h, const std::string& d) {
             // One more than the 30 that ThirtyFilesAreAcceptedAgainAndAgain shows to be accepted.
             // Repeating one name is enough, as duplicates count separately.
             h.chooseNextOpen(d, std::vector<std::string>(31, "int.abf"));
         },
         {{"Error", "too many selected files"}}},
        {"missing file",
         [](HeadlessPlatform& h, const std::string& d) {
             // The first file is readable, so this case also proves that its record is not kept
             // when a later file fails.
             h.chooseNextOpen(d, {"int.abf", "gone.abf"});
         },
         {{"Error", ""}}},
        {"variable-length first",
         [](HeadlessPlatform& h, const std::string& d) {
             h.chooseNextOpen(d, {"events.abf", "int.abf"});
         },
         {{"Error", "Variable Length Mode. Not eligible for sweepmix."}, notCompatible}},
        {"formats differ",
         [](HeadlessPlatform& h, const std::string& d) {
             h.chooseNextOpen(d, {"int.abf", "float.abf"});
         },
         {{"Error", "Data format does not match."}, notCompatible}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        c.script(headless, dir_.path());
        EXPECT_EQ(open(), -1);

        std::vector<Shown> messages = shown(headless);
        // An ASSERT, because the loop below indexes c.messages by the position of the shown box.
        ASSERT_EQ(messages.size(), c.messages.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            if (c.messages[i].text.empty()) {
                EXPECT_EQ(messages[i].caption, "Error");
            } else {
                EXPECT_EQ(messages[i], c.messages[i]);
            }
        }
        EXPECT_TRUE(state_.sourcePaths.empty());
        EXPECT_TRUE(state_.sources.empty());
        EXPECT_EQ(state_.options.fileCount, 0);
        // With no files one page is left; two selected files give 3, a page for each file and one
        // more.
        EXPECT_EQ(state_.optionDialog.pageSizes[0], 1u);
    }
}

// A gap-free file in first place gives a warning, yet the selection is still taken with status 0.
// In second place neither a gap-free nor a variable-length file gives any box, whereas a
// variable-length file in first place is refused with -1.
TEST_F(Selection, OnlyTheFirstFilesModeIsExamined) {
    write("gapfree.abf", AbfFixture().mode(3).sampleCount(4096));
    write("episodic.abf", AbfFixture().sweeps(3));
    write("events.abf", AbfFixture().mode(1).synch({{0, 512}, {1000, 512}}));
    struct Case {
        std::vector<std::string> names;
        std::vector<Shown> messages;
    };
    const Case cases[] = {
        {{"gapfree.abf", "episodic.abf"},
         {{"Error", "Gap Free Mode. Not eligible for sweepmix: gapfree.abf."}}},
        {{"episodic.abf", "gapfree.abf"}, {}},
        {{"episodic.abf", "events.abf"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names[0]);
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        headless.chooseNextOpen(dir_.path(), c.names);
        EXPECT_EQ(open(), 0);
        EXPECT_EQ(shown(headless), c.messages);
        EXPECT_EQ(state_.sources.size(), 2u);
        EXPECT_EQ(state_.optionDialog.pageSizes[0], 3u);
    }
}

TEST_F(Selection, OneFileSetsTheDirectoryTitleAndRecord) {
    // Dots in both the directory and the file name check that only the last extension is cut:
    // "cell.3.abf" becomes "cell.3", and "rec.v2" stays whole.
    std::string sub = dir_.file("rec.v2");
    ASSERT_TRUE(std::filesystem::create_directories(sub));
    const std::string path = sub + "/cell.3.abf";
    AbfFixture().channels(2).sweeps(7).samplesPerSweep(256).date(20240301).startTime(4000).writeTo(
        path);
    // Taken before the selection and compared afterwards, because choosing a recording must leave
    // its bytes unchanged.
    const auto before = testsupport::readFileBytes(path);

    headless_.chooseNextOpen(path);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(state_.dataDirectory, sub);
    EXPECT_EQ(state_.sourcePaths, std::vector<std::string>{path});
    EXPECT_EQ(headless_.windowText(app_.mainWindow), "SWEEPMIX - cell.3.abf");
    ASSERT_EQ(state_.sources.size(), 1u);
    const SelectedFile& s = state_.sources[0];
    EXPECT_EQ(s.path, path);
    EXPECT_EQ(s.baseName, "cell.3");
    EXPECT_EQ(s.operationMode, 5);
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(s.sweepTotal, 7);
    EXPECT_EQ(s.samplesPerSweep, 256);
    // 1792, sweeps times samples per sweep, with no further factor for the two channels.
    EXPECT_EQ(s.acquiredSamples, 7 * 256);
    EXPECT_EQ(s.startDate, 20240301);
    EXPECT_EQ(s.startTime, 4000);
    EXPECT_EQ(s.dataFormat, 0);
    EXPECT_STREQ(s.sweepList.data(), "1..7");
    EXPECT_EQ(testsupport::readFileBytes(path), before);

    const OpenFileRequest& r = headless_.openDialogs().back().request;
    // The request holds the directory from before the answer; dataDirectory moved to the chosen
    // file's folder only afterwards.
    EXPECT_EQ(r.initialDirectory, dir_.path());
    EXPECT_TRUE(r.multipleSelection);
    EXPECT_TRUE(r.promptToCreate);
    EXPECT_EQ(r.defaultExtension, "abf");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, "ABF data Files (*.abf;*.dat)");
    EXPECT_EQ(r.filters[0].pattern, "*.abf;*.dat");
}

TEST_F(Selection, SeveralFilesKeepTheDialogsOrder) {
    // Written and chosen as b then a, so that sorting the names would fail the test. The sweep
    // counts differ to show that the records follow the same order as the paths.
    write("b.abf", AbfFixture().sweeps(2));
    write("a.abf", AbfFixture().sweeps(3));
    headless_.chooseNextOpen(dir_.path(), {"b.abf", "a.abf"});
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(state_.sourcePaths,
              (std::vector<std::string>{dir_.file("b.abf"), dir_.file("a.abf")}));
    EXPECT_EQ(state_.dataDirectory, dir_.path());
    EXPECT_EQ(state_.options.fileCount, 2);
    EXPECT_EQ(state_.sources[1].sweepTotal, 3);
}

// Repeated, so a file number left open by describing would run the file table out.
TEST_F(Selection, ThirtyFilesAreAcceptedAgainAndAgain) {
    write("a.abf", AbfFixture().sweeps(2));
    for (int run = 0; run < 3; ++run) {
        headless_.chooseNextOpen(dir_.path(), std::vector<std::string>(30, "a.abf"));
        ASSERT_EQ(open(), 0);
        EXPECT_EQ(state_.sources.size(), 30u);
    }
    EXPECT_TRUE(headless_.messages().empty());
}

// Described with the methods' pseudo-sweep length, so the list "1..N" covers the recording.
TEST_F(Selection, AContinuousFileCountsThePseudoSweepsTheMethodsRead) {
    // 20000 samples in pseudo-sweeps of 8192 make two full ones, 16384 samples, and a third with
    // the remaining 3616. The partial one counts, hence 3.
    write("gapfree.abf", AbfFixture().mode(3).sampleCount(20000));
    headless_.chooseNextOpen(dir_.file("gapfree.abf"));
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(state_.sources[0].sweepTotal, 3);
    EXPECT_EQ(state_.sources[0].samplesPerSweep, 8192);
    EXPECT_STREQ(state_.sources[0].sweepList.data(), "1..3");
}

TEST_F(Selection, TheOpenDialogStartsInTheNearestExistingDirectory) {
    // Neither "gone" nor "gone/deeper" exists, so the search climbs two levels to the scratch
    // directory. The corrected directory is kept in the state even though the dialog is cancelled.
    state_.dataDirectory = dir_.file("gone/deeper");
    headless_.cancelNextOpen();
    EXPECT_EQ(open(), -1);
    EXPECT_EQ(headless_.openDialogs().back().request.initialDirectory, dir_.path());
    EXPECT_EQ(state_.dataDirectory, dir_.path());
}

TEST_F(Selection, ANewSelectionReplacesTheOldOne) {
    write("a.abf", AbfFixture().sweeps(2));
    headless_.chooseNextOpen(dir_.file("a.abf"));
    ASSERT_EQ(open(), 0);
    // Turns the list into "2..2", as if the user had edited it. Choosing the same file again must
    // bring back "1..2" and not carry the edit over.
    state_.sources[0].sweepList[0] = '2';
    headless_.chooseNextOpen(dir_.path(), {"a.abf", "a.abf"});
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(state_.sources.size(), 2u);
    EXPECT_STREQ(state_.sources[0].sweepList.data(), "1..2");
}

}  // namespace

namespace {

// A file that cannot be read: one box that names it, and no file's name left in the title.
TEST_F(Selection, AnUnreadableFileGivesOneBoxAndAnUntitledWindow) {
    write("a.abf", AbfFixture().sweeps(2));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is opened.
    std::ofstream(dir_.file("notes.abf")) << "not a recording\n";
    headless_.chooseNextOpen(dir_.path(), {"a.abf", "notes.abf"});
    EXPECT_EQ(open(), -1);
    ASSERT_EQ(headless_.messages().size(), 1u);
    EXPECT_NE(headless_.messages()[0].text.find(dir_.file("notes.abf")), std::string::npos)
        << headless_.messages()[0].text;
    EXPECT_EQ(headless_.windowText(app_.mainWindow), "SWEEPMIX - (untitled)");
    EXPECT_EQ(app_.fileTitle[0], '\0');
}

}  // namespace

namespace {

// Open shows no box itself: it returns each one, with its kind, and the window that owns it.
TEST_F(Selection, OpenLeavesItsBoxesToItsCaller) {
    write("int.abf", AbfFixture().sweeps(2));
    write("float.abf", AbfFixture().sweeps(2).floatData());
    write("gapfree.abf", AbfFixture().mode(3).sampleCount(4096));
    const WindowHandle window = app_.mainWindow;
    struct Case {
        const char* name;
        std::function<void(HeadlessPlatform&, const std::string&)> script;
        int status;
        Notices notices;
    };
    // Caption and owner do not follow from the kind alone: the gap-free warning is captioned
    // "Error" and has no owner, while the warning about a too long result belongs to the window.
    const Case cases[] = {
        {"result too long",
         [](HeadlessPlatform& h, const std::string&) { h.overflowNextOpen(); },
         -1,
         {{MessageWarning, "SWEEPMIX", "Files Selection error!\nToo many selected?", IconWarning,
           window}}},
        {"gap-free first",
         [](HeadlessPlatform& h, const std::string& d) {
             h.chooseNextOpen(d, {"gapfree.abf", "int.abf"});
         },
         0,
         {{MessageWarning, "Error", "Gap Free Mode. Not eligible for sweepmix: gapfree.abf.",
           IconWarning, kNoWindow}}},
        {"formats differ",
         [](HeadlessPlatform& h, const std::string& d) {
             h.chooseNextOpen(d, {"int.abf", "float.abf"});
         },
         -1,
         {{MessageError, "Error", "Data format does not match.", IconWarning, kNoWindow},
          {MessageError, "Error", "Files not compatible.", IconWarning, kNoWindow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessPlatform headless;
        PlatformScope scope(headless);
        c.script(headless, dir_.path());
        // Called directly and not through open(), which would show the notices and so defeat the
        // check that no box has appeared.
        const SelectionResult opened = openSources(app_, state_, window);
        EXPECT_EQ(opened.status, c.status);
        EXPECT_EQ(opened.notices, c.notices);
        EXPECT_TRUE(headless.messages().empty());
    }
}

}  // namespace
