// Runs the built sweepmix-batch on fixture files and checks statuses, messages and written files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>

#include "abf/reader.h"
#include "appmodel/app_state.h"
#include "appmodel/go.h"
#include "appmodel/selection.h"
#include "batch_process.h"
#include "platform/headless.h"
#include "sweepmix/version.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/old_layout_file.h"
#include "testsupport/scratch.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

// Many expected texts spell this value out: "1..4 (4)", "sweep 5 is not within 1..4", "b.abf has
// 4", and lists such as "4,1" need a fourth sweep. Changing it means changing those literals too.
constexpr int kSweeps = 4;
constexpr int kSamples = 8;

// The files most cases work on, written into a directory.
void writeFixtures(const ScratchDir& dir) {
    // a.abf starts at 36000 seconds (10:00:00) and b.abf, on the same date, at 36090, so a.abf
    // followed by b.abf is in recording order. The concat cases that must succeed depend on that.
    AbfFixture().sweeps(kSweeps).samplesPerSweep(kSamples).date(20240305).startTime(36000).writeTo(
        dir.file("a.abf"));
    // 32 values falling in steps of 7 from 1000 to 783, no two alike. Taking the wrong sweep of
    // b.abf, or the right ones in the wrong order, therefore changes the bytes of the result.
    std::vector<std::int16_t> b(kSweeps * kSamples);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::int16_t>(1000 - 7 * static_cast<int>(i));
    AbfFixture()
        .sweeps(kSweeps)
        .samplesPerSweep(kSamples)
        .samples(b)
        .date(20240305)
        .startTime(36090)
        .writeTo(dir.file("b.abf"));
    // A third file with the shape of a.abf, so that a three-file average succeeds and a three-file
    // subtraction is refused for the number of files, not for their layout.
    AbfFixture().sweeps(kSweeps).samplesPerSweep(kSamples).writeTo(dir.file("c.abf"));
    // Sweeps and samples agree with a.abf, which leaves the data format as the mismatch that the
    // average of the two reports.
    AbfFixture().sweeps(kSweeps).samplesPerSweep(kSamples).floatData().writeTo(dir.file("f.abf"));
    AbfFixture().sweeps(kSweeps).samplesPerSweep(6).writeTo(dir.file("short.abf"));
    // samplesPerSweep counts the samples of all channels together: 2 * 8 = 16 here still means 8
    // scans per sweep, as in a.abf.
    AbfFixture()
        .channels(2)
        .sweeps(kSweeps)
        .samplesPerSweep(2 * kSamples)
        .writeTo(dir.file("two.abf"));
    // Two sweeps instead of four, so a reduce over two.abf and three.abf has to plan each file by
    // its own header: "1..4 (4)" for one and "1..2 (2)" for the other.
    AbfFixture().channels(3).sweeps(2).samplesPerSweep(3 * kSamples).writeTo(dir.file("three.abf"));
    // Two channels but continuous mode. reduce has to pass it over for its mode, since the channel
    // count alone would make it eligible.
    AbfFixture().mode(3).channels(2).sampleCount(2000).writeTo(dir.file("gapfree2.abf"));
    // Each synch pair is the start and length of a sweep. Mode 1 is refused as variable length
    // even though both sweeps here happen to hold 8 samples.
    AbfFixture().mode(1).synch({{0, 8}, {100, 8}}).writeTo(dir.file("events.abf"));
    // Sweeps start at 0 and 100, so the list "2,1" yields falling start times, which an event-mode
    // output must refuse.
    AbfFixture()
        .mode(2)
        .samplesPerSweep(8)
        .synch({{0, 8}, {100, 8}})
        .writeTo(dir.file("fixed.abf"));
    // A day before a.abf: after it, its times would fall before the output's start.
    AbfFixture()
        .sweeps(kSweeps)
        .samplesPerSweep(kSamples)
        .date(20240304)
        .startTime(36000)
        .synchTimeUnit(100)
        .tags({{INT32_MIN + 1000, "late"}})
        .writeTo(dir.file("daybefore.abf"));
    // The bytes follow from the index alone (11, 48, 85, and so on, cut to 8 bits), so the
    // unreadable file is the same in each run and a failure can be repeated.
    std::vector<std::uint8_t> junk(3000);
    for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 37 + 11);
    testsupport::writeFileBytes(dir.file("junk.abf"), junk);
}

// {d} in an argument stands for the directory.
std::vector<std::string> expand(const std::vector<std::string>& arguments, const ScratchDir& dir) {
    std::vector<std::string> out;
    // The argument is a copy: the case tables keep their {d} and can be expanded again for another
    // directory.
    for (std::string argument : arguments) {
        // Searches again after each replacement until no {d} is left, so an argument may hold the
        // placeholder more than once or not at all.
        for (std::string::size_type at; (at = argument.find("{d}")) != std::string::npos;) {
            argument.replace(at, 3, dir.path());
        }
        out.push_back(argument);
    }
    return out;
}

// One command line that must be refused, with what the refusal looks like. expectFailsCleanly
// checks it.
struct FailureCase {
    std::vector<std::string> arguments;
    // The statuses expected in these tests: 2 for a command line that cannot be used, 1 for a
    // selection that cannot be combined, 3 for a file that cannot be read, 4 for an output that
    // already exists.
    int status;
    std::string message;  // part of the one line on stderr
};

// Runs one case and checks that a refusal leaves nothing behind: the expected status, an empty
// stdout, a single line on stderr, and the same files as before in both the scratch and the
// temporary directory. A half-written temporary file counts as a failure too.
void expectFailsCleanly(const FailureCase& c, const ScratchDir& dir) {
    std::string trace;
    // Cuts long arguments to 60 characters so that the 128-character suffix case does not swamp
    // the failure report.
    for (const std::string& a : c.arguments)
        trace += a.size() > 60 ? a.substr(0, 60) + "... " : a + " ";
    SCOPED_TRACE(trace);
    // Both listings have to be taken before the program starts, as they are what the listings
    // after it are compared with.
    std::vector<std::string> filesBefore = testsupport::regularFilesIn(dir.path());
    std::vector<std::string> tempBefore = testsupport::regularFilesIn(testsupport::tempDirectory());
    BatchRun run = runBatchProcess(expand(c.arguments, dir));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    std::vector<std::string> lines = linesOf(run.err);
    // Fatal because lines[0] is read next. It leaves this helper only, so the calling loop still
    // goes on to the next case.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()), filesBefore);
    EXPECT_EQ(testsupport::regularFilesIn(testsupport::tempDirectory()), tempBefore);
}

// Status 2 covers what can be judged from the arguments, the paths and the sweeps a file has. One
// directory serves the whole table because no case may write into it.
TEST(EndToEnd, BadCommandLinesGiveOneLineAndWriteNothing) {
    ScratchDir dir;
    writeFixtures(dir);
    ::mkdir(dir.file("folder").c_str(), 0755);
    // Exists for the "-x" suffix case: the output of a.abf would then be named a-x.abf, which is
    // itself one of the sources.
    AbfFixture().sweeps(kSweeps).samplesPerSweep(kSamples).writeTo(dir.file("a-x.abf"));
    // 31 files, one above the limit of 30. Naming the same file repeatedly is no error in itself,
    // so the count is what gets refused.
    std::vector<std::string> tooMany{"average"};
    for (int i = 0; i < 31; ++i) tooMany.push_back("{d}/a.abf");

    // Positions in the messages count from 1: in "1.3" the '.' is character 2, in "0..3" the bad
    // sweep 0 is character 1. An X takes sweeps out again, so "1,X1" is well formed but leaves
    // nothing. An empty list after the colon is an error, not a request for all sweeps.
    const FailureCase cases[] = {
        {{}, 2, "A subcommand is required"},
        {{"frobnicate"}, 2, "frobnicate"},
        {{"average", "--bogus", "{d}/a.abf", "{d}/b.abf"}, 2, "--bogus"},
        {{"average", "{d}/missing.abf", "{d}/a.abf"}, 2, "missing.abf: no such file"},
        {{"average", "{d}/folder", "{d}/a.abf"}, 2, "folder: is a directory"},
        {{"average", "{d}/a.abf:1.3", "{d}/b.abf"},
         2,
         "a.abf: invalid sweep list \"1.3\" at character 2: '.' is not a separator"},
        {{"concat", "{d}/a.abf:0..3"},
         2,
         "a.abf: invalid sweep list \"0..3\" at character 1: sweep 0 is not within 1..4"},
        {{"concat", "{d}/a.abf:1,X1"}, 2, "a.abf: the sweep list \"1,X1\" names no sweep"},
        {{"concat", "{d}/a.abf:"},
         2,
         "invalid sweep list \"\" at character 1: a sweep number is missing"},
        {tooMany, 2, "too many files: 31 given, at most 30"},
        {{"subtract", "{d}/a.abf", "{d}/b.abf", "--baseline", "2"},
         2,
         "a baseline sweep applies to a subtraction within one file"},
        {{"subtract", "{d}/a.abf", "--baseline", "5"},
         2,
         "a.abf: the baseline sweep 5 is not one of its sweeps 1..4"},
        {{"subtract", "{d}/a.abf", "--baseline", "0"}, 2, "--baseline 0: give a sweep number"},
        {{"subtract", "{d}/a.abf", "--baseline", "one"}, 2, "--baseline"},
        {{"reduce", "{d}/two.abf:1..2"}, 2, "give no sweep list"},
        {{"average", "{d}/a.abf", "{d}/b.abf", "--suffix", ""},
         2,
         "--suffix: The file suffix must not be empty"},
        {{"average", "{d}/a.abf", "{d}/b.abf", "--suffix", std::string(128, 'x')},
         2,
         "--suffix: The file suffix is too long: 128 characters, at most 127."},
        {{"concat", "{d}/a.abf", "--suffix", "/../x"},
         2,
         "--suffix: The file suffix must not contain '/': outputs are written next to their "
         "sources."},
        {{"concat", "{d}/a.abf", "{d}/a-x.abf", "--suffix", "-x"}, 2, "would replace the source"},
        {{"info"}, 2, "files is required"},
        {{"info", "{d}/a.abf", "{d}/folder"}, 2, "is a directory"},
        {{"export", "{d}/a.abf", "{d}/b.abf"}, 2, "not expected"},
        {{"export", "{d}/two.abf", "--channel", "2"},
         2,
         "channel 2 is not sampled (channels: 0, 1)"},
        {{"export", "{d}/a.abf", "--sweeps", "5"},
         2,
         "a.abf: invalid sweep list \"5\" at character 1: sweep 5 is not within 1..4"},
    };
    for (const FailureCase& c : cases) expectFailsCleanly(c, dir);
}

// Compares the whole output with the constant the test was built with, so a version change needs
// no edit here.
TEST(EndToEnd, VersionIsPrintedOnStdout) {
    const BatchRun run = runBatchProcess({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("sweepmix-batch ") + kSweepmixVersion + "\n");
    EXPECT_EQ(run.err, "");
}

// These command lines are well formed and their files readable; it is the combination that is
// refused, hence status 1 instead of 2.
TEST(EndToEnd, SelectionsTheEngineRefusesExitWithOne) {
    ScratchDir dir;
    writeFixtures(dir);
    // Messages that begin with "sweepmix-batch: " also pin that no path stands between the program
    // name and the text. Sweep counts are those left after the sweep list: "a.abf:1..3" with
    // "b.abf:1..2" is reported as 3 against 2, and "a.abf:2" counts as 1, not 4.
    const FailureCase cases[] = {
        {{"average", "{d}/a.abf"}, 1, "cannot average a single file"},
        {{"average", "{d}/a.abf", "{d}/two.abf"},
         1,
         "cannot average files with different channel counts: " + dir.file("a.abf") +
             " has 1 channel, " + dir.file("two.abf") + " has 2 channels"},
        {{"subtract", "{d}/a.abf", "{d}/b.abf", "{d}/c.abf"}, 1, "cannot subtract 3 files"},
        {{"subtract", "{d}/two.abf", "{d}/a.abf"},
         1,
         "cannot subtract files with different channel counts"},
        {{"reduce", "{d}/a.abf"}, 1, "it has a single channel"},
        {{"reduce", "{d}/a.abf", "{d}/b.abf"}, 1, "every file has a single channel"},
        {{"reduce", "{d}/a.abf", "{d}/gapfree2.abf"},
         1,
         "no file has more than one channel outside continuous mode"},
        {{"average", "{d}/a.abf", "{d}/short.abf"},
         1,
         "sweepmix-batch: Different numbers of samples per sweep: a.abf has 8, short.abf has 6."},
        {{"average", "{d}/a.abf:1..3", "{d}/b.abf:1..2"},
         1,
         "sweepmix-batch: Different numbers of sweeps: a.abf has 3, b.abf has 2."},
        {{"subtract", "{d}/a.abf:2", "{d}/b.abf"},
         1,
         "sweepmix-batch: Different numbers of sweeps: a.abf has 1, b.abf has 4."},
        {{"average", "{d}/a.abf", "{d}/f.abf"}, 1, "sweepmix-batch: Data format does not match."},
        {{"concat", "{d}/events.abf", "{d}/a.abf"},
         1,
         "sweepmix-batch: Variable Length Mode. Not eligible for sweepmix."},
        {{"concat", "{d}/fixed.abf:2,1"},
         1,
         "sweepmix-batch: Sweep start times must increase in an event-mode output."},
        {{"concat", "{d}/a.abf", "{d}/daybefore.abf"},
         1,
         "'" + dir.file("daybefore.abf") + "' was recorded before '" + dir.file("a.abf") +
             "': its times would fall before the start of the output. Select the earlier "
             "recording first."},
    };
    for (const FailureCase& c : cases) expectFailsCleanly(c, dir);
}

// info and average treat an unreadable file differently: info still describes the other file and
// then exits with 3, while average gives up as a whole and writes no output. Both name the file by
// its full path in one line.
TEST(EndToEnd, AFileTheLibraryCannotReadIsAFileError) {
    ScratchDir dir;
    writeFixtures(dir);
    BatchRun info = runBatchProcess({"info", dir.file("a.abf"), dir.file("junk.abf")});
    EXPECT_EQ(info.status, 3);
    EXPECT_NE(info.out.find(dir.file("a.abf")), std::string::npos)
        << "the readable file is still described";
    EXPECT_NE(info.err.find("junk.abf"), std::string::npos) << info.err;

    // Taken just before the average, the run whose effect on the directory is checked at the end.
    std::vector<std::string> before = testsupport::regularFilesIn(dir.path());
    BatchRun average = runBatchProcess({"average", dir.file("a.abf"), dir.file("junk.abf")});
    EXPECT_EQ(average.status, 3);
    const std::vector<std::string> lines = linesOf(average.err);
    ASSERT_EQ(lines.size(), 1u) << average.err;
    EXPECT_TRUE(lines[0].starts_with("sweepmix-batch: " + dir.file("junk.abf") + ": ")) << lines[0];
    const std::vector<std::string> infoLines = linesOf(info.err);
    ASSERT_EQ(infoLines.size(), 1u) << info.err;
    EXPECT_TRUE(infoLines[0].starts_with("sweepmix-batch: " + dir.file("junk.abf") + ": "))
        << infoLines[0];
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()), before);
}

// The selection and options as a user would set them in the option dialog.
struct DialogSetting {
    // Has to equal the label of a dialog item exactly. It is either an option's question or, for a
    // sweep list, the source's name without its extension: "a" for a.abf.
    std::string label;
    std::string value;  // 'Y', a number or a text
};

// Does in this process what a user does by hand: answers the open dialog, changes items of the
// option table, then plans and runs. The settings come after the opening because some labels, such
// as "a", name an opened file. It returns void because gtest's fatal assertions require that, and
// they end this function only, not the calling test.
void runEngineAsTheDialogWould(const ScratchDir& dir, const std::vector<std::string>& names,
                               const std::vector<DialogSetting>& settings) {
    HeadlessPlatform ui;
    // Declared after ui and so destroyed before it, which keeps the object it was built with alive
    // for its whole life.
    PlatformScope scope(ui);
    AppState app;
    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    refreshOptions(*state);
    initOpenDialog(*state, kNoWindow);
    // The choice is scripted in one of two forms, a single full path or a directory with several
    // names, and has to be in place before openSources asks for it.
    if (names.size() == 1) {
        ui.chooseNextOpen(dir.file(names[0]));
    } else {
        ui.chooseNextOpen(dir.path(), names);
    }
    const SelectionResult opened = openSources(app, *state, kNoWindow);
    showNotices(opened.notices);
    ASSERT_EQ(opened.status, 0);
    for (const DialogSetting& setting : settings) {
        // The null check comes first because comparing a std::string with a null char pointer is
        // undefined. Items without a label are passed over.
        DialogItem* item =
            std::find_if(state->optionTable.items.begin(), state->optionTable.items.end(),
                         [&](const DialogItem& i) { return i.label && setting.label == i.label; });
        // An unknown label gives the end of the table, which must not be dereferenced. Stopping
        // here also shows up a label that was reworded in the dialog but not in the cases.
        ASSERT_NE(item, state->optionTable.items.end()) << setting.label;
        // An item's value is an untyped pointer to the variable behind it, and the kind tells
        // which type to write: one char for a yes/no item, 32 bits for an integer, otherwise a
        // char buffer of valueSize bytes.
        switch (itemKind(*item)) {
            case KindYesNo:
                *static_cast<char*>(item->value) = setting.value[0];
                break;
            case KindInteger:
                *static_cast<std::int32_t*>(item->value) = std::stoi(setting.value);
                break;
            default:
                // Strictly less, to leave room for the terminating zero: "-diff" has 5 characters
                // and needs a buffer of at least 6. Clearing the buffer first supplies that zero
                // and removes the rest of a longer earlier text, such as a default suffix.
                ASSERT_LT(setting.value.size(), item->valueSize);
                std::memset(item->value, 0, item->valueSize);
                std::memcpy(item->value, setting.value.data(), setting.value.size());
        }
    }
    runPlan(*state, planCombine(*state), kNoWindow);
    // An answer still in the script would mean that the engine never asked for the files, and the
    // comparison would then prove nothing.
    EXPECT_EQ(ui.unusedScript(), "");
}

// One job stated twice, as a command line and as dialog settings. The two have to be kept in step,
// since the test requires their results to be identical.
struct MethodCase {
    std::vector<std::string> arguments;  // {d} for the directory
    std::vector<std::string> selection;  // names picked in the open dialog
    std::vector<DialogSetting> settings;
    // In the order the program prints them. A source that reduce passes over has no entry.
    std::vector<std::string> outputs;
};

// Runs each job through the program in one directory and through the engine in another, then
// compares the outputs byte for byte. As the directories differ, equal bytes also mean that no
// directory path gets into an output.
TEST(EndToEnd, EachMethodWritesWhatTheEngineWritesForTheSameSettings) {
    // concat has no yes/no setting of its own: it is what the dialog does when no other method is
    // switched on. The baseline case uses sweep 1 while the list names 2..4, so the baseline need
    // not be among the selected sweeps.
    const MethodCase cases[] = {
        {{"average", "{d}/a.abf:1..3", "{d}/b.abf:2..4"},
         {"a.abf", "b.abf"},
         {{"Average across files?", "Y"}, {"a", "1..3"}, {"b", "2..4"}},
         {"a-averaged.abf"}},
        {{"subtract", "{d}/a.abf:2..4", "--baseline", "1", "--invert"},
         {"a.abf"},
         {{"Subtract traces within this file?", "Y"},
          {"Trace to use as baseline?", "1"},
          {"Invert result?", "Y"},
          {"a", "2..4"}},
         {"a-subtracted.abf"}},
        {{"subtract", "{d}/a.abf", "{d}/b.abf", "--suffix", "-diff"},
         {"a.abf", "b.abf"},
         {{"Subtract two files?", "Y"}, {"Subtracted Suffix", "-diff"}},
         {"a-diff.abf"}},
        {{"concat", "{d}/a.abf", "{d}/b.abf:4,1"},
         {"a.abf", "b.abf"},
         {{"b", "4,1"}},
         {"a-combined.abf"}},
        {{"reduce", "{d}/a.abf", "{d}/two.abf", "{d}/three.abf"},
         {"a.abf", "two.abf", "three.abf"},
         {{"Remove Unnecessary Channels?", "Y"}},
         {"two-reduced.abf", "three-reduced.abf"}},
    };
    for (const MethodCase& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.outputs[0]);
        // New directories for each case: two cases make output from the same a.abf, and a leftover
        // output would bring in the refusal to overwrite.
        ScratchDir cli, gui;
        writeFixtures(cli);
        writeFixtures(gui);
        BatchRun run = runBatchProcess(expand(c.arguments, cli));
        // Fatal because without a successful run there are no output files to compare.
        ASSERT_EQ(run.status, 0) << run.err;
        std::string printed;
        for (const std::string& output : c.outputs) printed += cli.file(output) + "\n";
        EXPECT_EQ(run.out, printed);
        runEngineAsTheDialogWould(gui, c.selection, c.settings);
        for (const std::string& output : c.outputs) {
            EXPECT_EQ(testsupport::readFileBytes(cli.file(output)),
                      testsupport::readFileBytes(gui.file(output)))
                << output;
        }
    }
}

TEST(EndToEnd, ALargeDifferenceSaturatesInsteadOfChangingSign) {
    ScratchDir dir;
    // Sweep 1 holds -30000 counts, sweep 2 +30000: their difference does not fit 16 bits.
    std::vector<std::int16_t> samples(2 * 4, -30000);
    // Overwrites the second half, from index 4 on, which is sweep 2. The subtraction is then 30000
    // - (-30000) = 60000, above the 16-bit maximum of 32767. Plain wrapping would give 60000 -
    // 65536 = -5536, a wrong sign; --invert makes it -60000, which has to stop at -32768.
    std::fill(samples.begin() + 4, samples.end(), std::int16_t{30000});
    AbfFixture().sweeps(2).samplesPerSweep(4).samples(samples).writeTo(dir.file("big.abf"));
    struct Case {
        std::vector<std::string> extra;
        const char* value;
    } cases[] = {{{}, "32767"}, {{"--invert"}, "-32768"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Both cases write big-subtracted.abf, so the second one needs --force to replace the
        // result of the first.
        std::vector<std::string> arguments{"subtract", dir.file("big.abf:2"), "--baseline", "1",
                                           "--force"};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        BatchRun run = runBatchProcess(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // Reads the result back as raw counts, so that no scaling can hide or cause a difference.
        BatchRun csv = runBatchProcess({"export", dir.file("big-subtracted.abf"), "--counts"});
        ASSERT_EQ(csv.status, 0) << csv.err;
        const std::string v = c.value;
        // The column is headed 1 although the data came from sweep 2 of the source: the output
        // numbers its own sweeps from 1.
        EXPECT_EQ(csv.out, "sample,1\n0," + v + "\n1," + v + "\n2," + v + "\n3," + v + "\n");
    }
}

// Goes through one output's life in order: created, left alone with status 4, overwritten with
// --force, and overwritten again without a word with --quiet. Each step needs the file left by the
// one before.
TEST(EndToEnd, AnExistingOutputIsLeftAloneWithoutForce) {
    ScratchDir dir;
    writeFixtures(dir);
    const std::vector<std::string> average{"average", dir.file("a.abf"), dir.file("b.abf")};
    ASSERT_EQ(runBatchProcess(average).status, 0);
    // The marker replaces the real result because averaging the same files again could give the
    // same bytes, and an unwanted rewrite would then go unnoticed.
    testsupport::writeFileBytes(dir.file("a-averaged.abf"),
                                std::vector<std::uint8_t>{'k', 'e', 'e', 'p'});

    BatchRun again = runBatchProcess(average);
    EXPECT_EQ(again.status, 4);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(again.err, "sweepmix-batch: " + dir.file("a-averaged.abf") +
                             ": exists and was left alone; give --force to overwrite it\n");
    EXPECT_EQ(testsupport::readFileBytes(dir.file("a-averaged.abf")),
              (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));

    std::vector<std::string> forced = average;
    forced.push_back("--force");
    BatchRun overwritten = runBatchProcess(forced);
    EXPECT_EQ(overwritten.status, 0) << overwritten.err;
    EXPECT_EQ(overwritten.out, dir.file("a-averaged.abf") + "\n");

    forced.push_back("--quiet");
    BatchRun quiet = runBatchProcess(forced);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    // With nothing printed, the size shows that the run took place: the output is far larger than
    // the four-byte marker.
    EXPECT_GT(testsupport::readFileBytes(dir.file("a-averaged.abf")).size(), 6144u);
}

// The lines of a --dry-run that begin with key, without the key.
std::vector<std::string> planned(const std::string& out, const std::string& key) {
    std::vector<std::string> values;
    for (const std::string& line : linesOf(out)) {
        // Searching backwards from position 0 can match only at the start of the line, so a key
        // that occurs inside a path is not taken. The two blanks after the key are part of the
        // match and are cut off with it. A key that does not occur gives an empty vector.
        if (line.rfind(key + "  ", 0) == 0) values.push_back(line.substr(key.size() + 2));
    }
    return values;
}

// Runs each command line first with --dry-run and then for real, and holds the printed plan
// against what happened: status, output paths in order, and the refusal text. The dry run has to
// come first, because afterwards the outputs exist and the plan would differ.
TEST(EndToEnd, DryRunTellsWhatTheRunThenDoes) {
    struct Case {
        std::vector<std::string> arguments;  // {d} for the directory
        std::vector<std::string> sweeps;     // the sweeps of each source, as printed
    };
    // A list is printed in the order given, "4,1..2", and with exclusions worked out: "1..4,X2"
    // becomes "1,3..4 (3)". A file may appear twice with different lists. "none (0)" marks a file
    // that reduce passes over, while an empty list means the plan was refused without naming its
    // sources.
    const Case cases[] = {
        {{"concat", "{d}/a.abf"}, {"1..4 (4)"}},
        {{"subtract", "{d}/a.abf:2..4", "--baseline", "1"}, {"2..4 (3)"}},
        {{"average", "{d}/a.abf:4,1..2", "{d}/b.abf:2..4"}, {"4,1..2 (3)", "2..4 (3)"}},
        {{"subtract", "{d}/a.abf", "{d}/b.abf", "--suffix", "-d"}, {"1..4 (4)", "1..4 (4)"}},
        {{"concat", "{d}/a.abf", "{d}/b.abf:3", "{d}/a.abf:1..4,X2"},
         {"1..4 (4)", "3 (1)", "1,3..4 (3)"}},
        {{"average", "{d}/a.abf", "{d}/b.abf", "{d}/c.abf"}, {"1..4 (4)", "1..4 (4)", "1..4 (4)"}},
        {{"reduce", "{d}/a.abf", "{d}/two.abf", "{d}/three.abf"},
         {"none (0)", "1..4 (4)", "1..2 (2)"}},
        {{"average", "{d}/a.abf", "{d}/two.abf"}, {}},
        {{"subtract", "{d}/a.abf", "{d}/b.abf", "{d}/c.abf"}, {}},
        {{"reduce", "{d}/a.abf"}, {}},
        {{"reduce", "{d}/a.abf", "{d}/gapfree2.abf"}, {"none (0)", "none (0)"}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.arguments) trace += a + " ";
        SCOPED_TRACE(trace);
        // A directory for each case, because a successful run leaves outputs that would turn the
        // next case's "new" into "exists".
        ScratchDir dir;
        writeFixtures(dir);
        std::vector<std::string> arguments = expand(c.arguments, dir);
        std::vector<std::string> dry = arguments;
        dry.push_back("--dry-run");
        const std::vector<std::string> before = testsupport::regularFilesIn(dir.path());
        BatchRun plan = runBatchProcess(dry);
        EXPECT_EQ(plan.err, "");
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), before) << "a dry run writes nothing";
        std::vector<std::string> sweeps;
        // Cuts off the path and the separator, which is 9 characters long: two blanks, "sweeps"
        // and a blank. What stays is the list with its count.
        for (const std::string& source : planned(plan.out, "source"))
            sweeps.push_back(source.substr(source.find("  sweeps ") + 9));
        EXPECT_EQ(sweeps, c.sweeps);
        EXPECT_EQ(planned(plan.out, "method"), std::vector<std::string>{c.arguments[0]});
        // The status in the plan has to be the one the dry run itself exits with, so a script may
        // use either.
        EXPECT_EQ(planned(plan.out, "status"),
                  std::vector<std::string>{std::to_string(plan.status)});

        BatchRun run = runBatchProcess(arguments);
        EXPECT_EQ(run.status, plan.status) << run.err;
        std::string outputs;
        for (const std::string& output : planned(plan.out, "output")) {
            EXPECT_TRUE(output.ends_with("  new")) << output;
            // Drops the 5 characters of "  new", leaving the bare path as the real run prints it
            // on stdout.
            outputs += output.substr(0, output.size() - 5) + "\n";
        }
        EXPECT_EQ(run.out, outputs);
        std::vector<std::string> refusal = planned(plan.out, "refused");
        // On success the stderr of the real run is not compared, since reduce names there the
        // files it passes over. On a refusal it must be the planned text and nothing else.
        if (run.status == 0) {
            EXPECT_TRUE(refusal.empty());
        } else {
            ASSERT_EQ(refusal.size(), 1u);
            EXPECT_EQ(run.err, "sweepmix-batch: " + refusal[0] + "\n");
        }

        // Once the outputs exist, both say they are left alone without --force.
        if (run.status != 0) continue;
        BatchRun again = runBatchProcess(dry);
        EXPECT_EQ(again.status, 4);
        for (const std::string& output : planned(again.out, "output"))
            EXPECT_TRUE(output.ends_with("  exists, left alone")) << output;
        // The real run has to agree with the second plan, so both the plan and the refusal to
        // overwrite are checked against the same files.
        EXPECT_EQ(runBatchProcess(arguments).status, 4);
    }
}

// What the run refuses, the plan refuses, without reading a sample: same line, same status.
TEST(EndToEnd, DryRunRefusesWhatTheRunRefuses) {
    ScratchDir dir;
    writeFixtures(dir);
    // Has the sweeps and samples of a.abf, so a refusal of the two together cannot come from a
    // difference in sweep or sample counts.
    AbfFixture().sweeps(kSweeps).samplesPerSweep(kSamples).gainChain(0, 0.001f).writeTo(
        dir.file("gain.abf"));
    const std::vector<std::vector<std::string>> cases = {
        {"concat", "{d}/a.abf", "{d}/daybefore.abf"},
        {"concat", "{d}/a.abf", "{d}/gain.abf"},
        {"concat", "{d}/a.abf", "{d}/two.abf"},
        {"average", "{d}/a.abf", "{d}/short.abf"},
        {"subtract", "{d}/a.abf:1..3", "{d}/gain.abf:1..3"},
        {"average", "{d}/a.abf:1..3", "{d}/b.abf:1..2"},
    };
    // The cases can share one directory because each of them must be refused and so leaves no
    // output to disturb the next.
    for (const std::vector<std::string>& c : cases) {
        std::string trace;
        for (const std::string& a : c) trace += a + " ";
        SCOPED_TRACE(trace);
        std::vector<std::string> arguments = expand(c, dir);
        std::vector<std::string> dry = arguments;
        dry.push_back("--dry-run");
        const BatchRun plan = runBatchProcess(dry);
        const BatchRun run = runBatchProcess(arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(plan.status, run.status);
        const std::vector<std::string> refusal = planned(plan.out, "refused");
        ASSERT_EQ(refusal.size(), 1u) << plan.out;
        // Looks for the planned text inside the line instead of comparing the whole, as the run
        // may put the path of the file concerned between the program name and the reason.
        EXPECT_NE(run.err.find(refusal[0]), std::string::npos) << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    }
}

// reduce says which files it passes over and why; its status is that of the outputs written.
TEST(EndToEnd, ReduceNamesTheFilesItPassesOver) {
    ScratchDir dir;
    writeFixtures(dir);
    const BatchRun run =
        runBatchProcess(expand({"reduce", "{d}/a.abf", "{d}/two.abf", "{d}/gapfree2.abf"}, dir));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.file("two-reduced.abf") + "\n");
    // The lines follow the order of the arguments. gapfree2.abf has two channels, so its reason
    // has to be the recording mode and not the channel count.
    EXPECT_EQ(run.err, "sweepmix-batch: " + dir.file("a.abf") +
                           ": passed over: it has a single channel\n"
                           "sweepmix-batch: " +
                           dir.file("gapfree2.abf") +
                           ": passed over: it is a gap-free recording\n");
}

// A file cut inside its last sweep: one line says so, and the output holds its whole sweeps.
TEST(EndToEnd, ACutSourceIsSaidOnceAndCombinedWhole) {
    ScratchDir dir;
    // The header claims 5 sweeps of 8 samples but only 35 are there: four whole sweeps and 3
    // samples of the fifth.
    AbfFixture().sweeps(5).samplesPerSweep(8).sampleCount(4 * 8 + 3).writeTo(dir.file("cut.abf"));
    const BatchRun run = runBatchProcess({"concat", dir.file("cut.abf")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "sweepmix-batch: cut.abf ends inside sweep 5: sweeps 1..4 are combined\n");
    AbfReader out(dir.file("cut-combined.abf"));
    ASSERT_TRUE(out.isOpen());
    // The output's header must count what was written, 4 sweeps and 32 samples, not the 5 sweeps
    // the source claims.
    EXPECT_EQ(out.header().sweepTotal, 4);
    EXPECT_EQ(out.header().acquiredSamples, 4 * 8);
}

// Checks info against a file whose header fields are set one by one, then against a float file, an
// older layout and a file without a usable scale. The expected values below follow from the
// builder calls, so the two have to be changed together.
TEST(EndToEnd, InfoJsonHoldsTheHeaderFieldsSweepsAndTags) {
    ScratchDir dir;
    // Channel 1's last gainChain argument, 5, is subtracted and comes out as an offset of -5. The
    // argument before it is added: the export test sets it to 2 and gets values 2 mV higher.
    AbfFixture()
        .channels(2)
        .channelName(0, "Im")
        .channelUnit(0, "pA")
        .channelName(1, "Vm")
        .channelUnit(1, "mV")
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f)
        .telegraph(0, 1, 2.0f)
        .gainChain(1, 0.01f, 10.0f, 1.0f, 0.0f, 5.0f)
        .samplesPerSweep(8)
        .sampleInterval(25)
        .synchTimeUnit(10)
        .synch({{0, 8}, {5000, 6}})
        .tags({{5000, "drug on", 1, 0}})
        .comment("two cells")
        .date(20240305)
        .startTime(36930)
        .writeTo(dir.file("x.abf"));
    writeFixtures(dir);
    BatchRun run = runBatchProcess({"info", "--json", dir.file("x.abf"), dir.file("f.abf")});
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json all = nlohmann::json::parse(run.out);
    ASSERT_EQ(all.size(), 2u);
    const nlohmann::json& x = all[0];
    std::vector<std::string> keys;
    for (auto it = x.begin(); it != x.end(); ++it) keys.push_back(it.key());
    // Both lists are sorted, so the check is on the set of keys and not on their order. A key
    // added to or dropped from the output fails here and has to be entered in the list.
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expected{
        "path",         "fileType",         "fileVersion",    "operationMode",
        "channelCount", "samplingSequence", "sampleInterval", "samplesPerSweep",
        "sweepTotal",   "acquiredSamples",  "dataFormat",     "startDate",
        "startTime",    "synchTimeUnit",    "tagTotal",       "fileComment",
        "channelNames", "channelUnits",     "channels",       "sweeps",
        "tags"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(x["path"], dir.file("x.abf"));
    EXPECT_EQ(x["fileType"], 1);
    // Compares the printed text because the number as such would hide a conversion slip: a 32-bit
    // 1.65 widened to double prints as 1.6499999...
    EXPECT_EQ(x["fileVersion"].dump(), "1.65");
    EXPECT_EQ(x["operationMode"], 5);
    EXPECT_EQ(x["channelCount"], 2);
    EXPECT_EQ(x["samplingSequence"], nlohmann::json({0, 1}));
    EXPECT_EQ(x["channelNames"], nlohmann::json({"Im", "Vm"}));
    EXPECT_EQ(x["channelUnits"], nlohmann::json({"pA", "mV"}));
    // 10 V over 32768 counts through 0.5 mV/pA and a telegraphed gain of 2; 0.01 V/mV times 10.
    EXPECT_EQ(x["channels"], nlohmann::json::parse(R"([
        {"channel": 0, "name": "Im", "unit": "pA", "scale": 0.3051758, "offset": 0,
         "telegraph": true, "telegraphGain": 2},
        {"channel": 1, "name": "Vm", "unit": "mV", "scale": 0.003051758, "offset": -5,
         "telegraph": false, "telegraphGain": 1}])"));
    // The float file's values are its units; a chain of zeros has no scale.
    EXPECT_EQ(all[1]["channels"][0]["scale"], 1);
    EXPECT_EQ(all[1]["channels"][0]["offset"], 0);
    EXPECT_EQ(x["sampleInterval"], 25);
    EXPECT_EQ(x["sweepTotal"], 2);
    // The sum of the two sweep lengths, 8 + 6: the second sweep is shorter than samplesPerSweep.
    EXPECT_EQ(x["acquiredSamples"], 14);
    EXPECT_EQ(x["startDate"], 20240305);
    EXPECT_EQ(x["startTime"], 36930);
    EXPECT_EQ(x["synchTimeUnit"], 10);
    EXPECT_EQ(x["fileComment"], "two cells");
    EXPECT_EQ(x["sweeps"],
              nlohmann::json::parse(R"([{"start":0,"length":8},{"start":5000,"length":6}])"));
    EXPECT_EQ(x["tags"], nlohmann::json::parse(R"([{"time":5000,"comment":"drug on","kind":1}])"));
    EXPECT_EQ(all[1]["dataFormat"], 1);

    // An older-layout event recording opens like an ABF file and keeps its kind.
    testsupport::OldLayoutFile old(testsupport::OldLayout::LayoutRecording, 5.1f);
    old.param(1, 2).param(2, 1024).param(3, 3).param(4, 100).param(11, 2);
    const std::int16_t table[] = {1, 0, 2, 0, 1, 0};  // sweep 2 begins one sweep later
    // Places the six values two bytes apart from the start of block 14, that is in bytes 7168 to
    // 7179. The file is then brought to a length of 16 blocks.
    for (std::size_t k = 0; k < std::size(table); ++k)
        old.image().putI16(14 * 512 + 2 * k, table[k]);
    old.image().resize(16 * 512);
    old.save(dir.file("old.dat"));
    BatchRun older = runBatchProcess({"info", "--json", dir.file("old.dat")});
    ASSERT_EQ(older.status, 0) << older.err;
    nlohmann::json o = nlohmann::json::parse(older.out)[0];
    EXPECT_EQ(o["fileType"], 2);
    EXPECT_EQ(o["operationMode"], 1);
    EXPECT_EQ(o["sweeps"].size(), 3u);

    // A chain of zeros: no scale, in JSON and in the text.
    BatchRun zero = runBatchProcess({"info", "--json", dir.file("a.abf")});
    ASSERT_EQ(zero.status, 0) << zero.err;
    const nlohmann::json z = nlohmann::json::parse(zero.out)[0]["channels"][0];
    EXPECT_TRUE(z["scale"].is_null());
    EXPECT_TRUE(z["offset"].is_null());
    // Names the header field that keeps the scale from being worked out. The text form shows the
    // same name in brackets, so both can be searched for it.
    EXPECT_EQ(z["unscaledBy"], "instrumentScaleFactor");
    zero = runBatchProcess({"info", dir.file("a.abf")});
    EXPECT_NE(
        zero.out.find(
            "    1  0              pA    none (instrumentScaleFactor), counts shown  -       off"),
        std::string::npos)
        << zero.out;

    BatchRun text = runBatchProcess({"info", dir.file("x.abf")});
    ASSERT_EQ(text.status, 0) << text.err;
    // 36930 seconds are 10 h 15 min 30 s, and a start of 5000 in units of 10 us is 0.050 s. The
    // columns are compared blank for blank, so a change of width in the text form shows up here.
    for (const char* line :
         {"  mode               5 episodic stimulation", "  start              2024-03-05 10:15:30",
          "    2      5000   0.050     6", "    0    5000  0.050     1     drug on",
          "    1  0        Im    pA    0.3051758    0       on, gain 2",
          "    2  1        Vm    mV    0.003051758  -5      off"}) {
        // The added line end makes the match reach to the end of the printed line, so extra text
        // after the last column fails.
        EXPECT_NE(text.out.find(std::string(line) + "\n"), std::string::npos) << line << "\n"
                                                                              << text.out;
    }
}

TEST(EndToEnd, ExportWritesOneChannelAsCsv) {
    ScratchDir dir;
    // Two channels, three sweeps of two scans: channel 0 holds 10s, channel 1 holds -1s.
    AbfFixture()
        .channels(2)
        .sweeps(3)
        .samplesPerSweep(4)
        .samples({10, -1, 11, -2, 20, -3, 21, -4, 30, -5, 31, -6})
        .writeTo(dir.file("i.abf"));
    AbfFixture()
        .sweeps(1)
        .samplesPerSweep(3)
        .floatSamples({0.1f, -2.5f, 1e-8f})
        .writeTo(dir.file("f.abf"));
    // 10000 continuous samples make pseudo-sweeps of 8192 and 1808.
    AbfFixture().mode(3).sampleCount(10000).writeTo(dir.file("c.abf"));

    // Only the paths are put together here. u.abf is written further down, which is early enough
    // because the program first runs in the loop after it.
    struct Case {
        std::vector<std::string> arguments;
        std::string csv;
    } cases[] = {
        {{"export", dir.file("i.abf"), "--counts"}, "sample,1,2,3\n0,10,20,30\n1,11,21,31\n"},
        {{"export", dir.file("i.abf"), "--channel", "1", "--sweeps", "3,1", "--counts"},
         "sample,3,1\n0,-5,-1\n1,-6,-2\n"},
        {{"export", dir.file("f.abf"), "--counts"}, "sample,1\n0,0.1\n1,-2.5\n2,1e-08\n"},
        // In units: 200 us per scan of two channels; a chain of zeros writes counts and says so.
        {{"export", dir.file("i.abf")},
         "sample,time_ms,sweep1_counts,sweep2_counts,sweep3_counts\n0,0,10,20,30\n"
         "1,0.2,11,21,31\n"},
        {{"export", dir.file("f.abf")},
         "sample,time_ms,sweep1_pA\n0,0,0.1\n1,0.1,-2.5\n2,0.2,1e-08\n"},
        // 10 V over 32768 counts at 1 V/mV (0.00030517578125 mV per count), 2 mV offset.
        {{"export", dir.file("u.abf"), "--channel", "1", "--sweeps", "2"},
         "sample,time_ms,sweep2_mV\n0,0,2\n1,0.05,1.99756\n2,0.1,11.99969\n"},
    };
    // Sweep 2 holds 9, 0, 9, -8, 9, 32767, so channel 1 is 0, -8 and 32767, and a 9 in the result
    // would betray channel 0. With 2 mV added, -8 counts give 2 - 0.00244 = 1.99756 and 32767
    // counts give 11.99969. Two channels at 25 us make 0.05 ms per scan.
    AbfFixture()
        .channels(2)
        .channelUnit(1, "mV")
        .sampleInterval(25)
        .adc(10.0f, 32768)
        .gainChain(1, 1.0f, 1.0f, 1.0f, 2.0f)
        .sweeps(2)
        .samplesPerSweep(6)
        .samples({0, 0, 0, 0, 0, 0, 9, 0, 9, -8, 9, 32767})
        .writeTo(dir.file("u.abf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        BatchRun run = runBatchProcess(c.arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.csv);
        // Headings with "_counts" appear when units were wanted but the channel has no scale. The
        // warning has to be there in just those cases: not with --counts, where counts were asked
        // for, nor where a scale exists. It leaves the status at 0.
        const bool noScale = c.csv.find("_counts") != std::string::npos;
        EXPECT_EQ(run.err.find("channel 0 has no scale (instrumentScaleFactor is not usable)") !=
                      std::string::npos,
                  noScale)
            << run.err;
    }

    BatchRun shorter = runBatchProcess({"export", dir.file("c.abf"), "--counts"});
    ASSERT_EQ(shorter.status, 0) << shorter.err;
    std::vector<std::string> lines = linesOf(shorter.out);
    // One heading and a row for each sample of the longer sweep. The heading takes index 0, so
    // sample n is at index n + 1: lines[1808] is sample 1807, the last one of the sweep with 1808
    // samples, and from the next row on its cell is empty.
    ASSERT_EQ(lines.size(), 1u + 8192u);
    EXPECT_EQ(lines[0], "sample,1,2");
    EXPECT_EQ(lines[1808].substr(0, 5), "1807,");
    EXPECT_NE(lines[1808].back(), ',');
    EXPECT_EQ(lines[1809].substr(0, 5), "1808,");
    EXPECT_EQ(lines[1809].back(), ',') << "the shorter sweep has ended";
}

// The demo files must come out the same each time, and they must be usable: concat, average and
// reduce are run on them as a new user might.
TEST(EndToEnd, DemoRecordingsAreReproducibleAndCombine) {
    ScratchDir first, second;
    BatchRun demo = runBatchProcess({"demo", first.path()});
    ASSERT_EQ(demo.status, 0) << demo.err;
    EXPECT_EQ(demo.out, first.file("cell1.abf") + "\n" + first.file("cell2.abf") + "\n" +
                            first.file("pair.abf") + "\n");
    // Without a directory argument the files go into sweepmix-demo under the working directory,
    // which is set to second here. The comparison below therefore covers both ways of choosing the
    // place.
    ASSERT_EQ(runBatchProcess({"demo"}, second.path()).status, 0);
    for (const char* name : {"cell1.abf", "cell2.abf", "pair.abf"}) {
        EXPECT_EQ(testsupport::readFileBytes(first.file(name)),
                  testsupport::readFileBytes(second.file("sweepmix-demo/" + std::string(name))))
            << name;
    }
    // Running it again finds its files already there, leaves them alone and lists nothing as
    // written.
    BatchRun again = runBatchProcess({"demo", first.path()});
    EXPECT_EQ(again.status, 4);
    EXPECT_EQ(again.out, "");

    BatchRun combined =
        runBatchProcess({"concat", first.file("cell1.abf"), first.file("cell2.abf")});
    ASSERT_EQ(combined.status, 0) << combined.err;
    BatchRun info = runBatchProcess({"info", "--json", first.file("cell1-combined.abf")});
    ASSERT_EQ(info.status, 0) << info.err;
    nlohmann::json out = nlohmann::json::parse(info.out)[0];
    // Fatal because the next check indexes sweep 10, the first one that comes from cell2.
    ASSERT_EQ(out["sweeps"].size(), 20u);
    // cell2 was recorded 90 s after cell1: its first sweep starts 90 s in, in 10 us units.
    EXPECT_EQ(out["sweeps"][10]["start"], 9000000);
    // Newer first: cell1's times would come before the output's start. Refused, nothing written.
    const std::vector<std::string> before = testsupport::regularFilesIn(first.path());
    // The suffix gives this run an output name that no earlier step has used, so the refusal can
    // come only from the order of the recordings.
    BatchRun newerFirst = runBatchProcess(
        {"concat", first.file("cell2.abf"), first.file("cell1.abf"), "--suffix", "-n"});
    EXPECT_EQ(newerFirst.status, 1);
    EXPECT_EQ(newerFirst.err, "sweepmix-batch: " + first.file("cell1.abf") + ": '" +
                                  first.file("cell1.abf") + "' was recorded before '" +
                                  first.file("cell2.abf") +
                                  "': its times would fall before the start of the output. Select "
                                  "the earlier recording first.\n");
    EXPECT_EQ(testsupport::regularFilesIn(first.path()), before);
    EXPECT_EQ(runBatchProcess({"average", first.file("cell1.abf"), first.file("cell2.abf")}).status,
              0);
    // Success means that pair.abf has more than one channel and is not continuous, since reduce
    // refuses a selection without such a file.
    EXPECT_EQ(runBatchProcess({"reduce", first.file("pair.abf")}).status, 0);
}

}  // namespace
