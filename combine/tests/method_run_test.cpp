// What every method run shares: refusals before an output exists, failures part-way, and the
// release of everything a stopped run held (checked after every test by MethodTest).
#include <algorithm>
#include <functional>

#include "abf/io_faults.h"
#include "abf/output_file.h"
#include "combine/methods.h"
#include "method_test_support.h"

namespace methodtest {
namespace {

using MethodRun = MethodTest;

// The library's messages are shown whole, however long the scratch paths.
std::string whole(const std::string& text) { return text; }
using Method = std::function<int(std::span<PlannedSource>)>;

// These wrappers bring every method to the one signature of Method, so that a table can hold them.
// The temporary TestRun lives until the whole call expression ends, which is long enough for the
// method to run to its end.
int average(std::span<PlannedSource> s) { return averageFiles(s, TestRun().get(), "-out"); }
// Indexes s[0] and s[1], so the span must hold at least two sources. The order matters: the second
// is taken away from the first, without inversion.
int subtractTwo(std::span<PlannedSource> s) {
    return subtractFiles(s[0], s[1], false, TestRun().get(), "-out");
}
// Works on the first source alone, with its sweep 1 as the baseline. The tests still add a second
// file to keep their loops uniform, and this method never looks at it.
int subtractOne(std::span<PlannedSource> s) {
    return subtractBaseline(s[0], 1, false, TestRun().get(), "-out");
}
int concatenate(std::span<PlannedSource> s) { return concatenateFiles(s, TestRun().get(), "-out"); }
int reduce(std::span<PlannedSource> s) { return reduceToOneChannel(s, TestRun().get(), "-out"); }

// '*' stands for the full path of the second source and '#' for that of the first; the test puts
// them in once the scratch paths are known. Messages about counts and sizes use {a} and {b}
// instead, which become the bare file names.
constexpr char kRecordedBefore[] =
    "'*' was recorded before '#': its times would fall before the start of the output. Select the "
    "earlier recording first.";

// Runs each method on a pair it must turn down: one message, a result of -1 and an unchanged
// directory. The first source is the same in every case (two sweeps of two samples, 15 January
// 2024, start time 3600 s), so the cases differ in the second source, its list and the method.
TEST_F(MethodRun, RefusalsShowTheirMessageAndLeaveNoOutput) {
    // The cases that change a date or a tag start from AbfFixture(twoSweeps), a copy, so this
    // fixture keeps its values for the next case.
    const auto twoSweeps = episodic({{1, 2}, {3, 4}});
    const auto otherSize = episodic({{1, 2, 3}, {4, 5, 6}});
    struct Case {
        const char* name;
        Method method;
        AbfFixture b;
        // Null selects every sweep of the second source, while an empty text selects none. The two
        // are not interchangeable: the case with only a tag needs the empty list, so that no sweep
        // takes part in the refusal.
        const char* bList;
        const char* message;
    };
    // The limits follow from 32-bit times in 100 us units. Six days are 5,184,000,000 units, above
    // 2,147,483,647; one day is 864,000,000 and fits, but not when added to a tag already at
    // INT32_MAX - 1000. For the early tag, the file starts 1 s before the first and the tag lies
    // 5000 x 100 us = 0.5 s into it, so it still falls 0.5 s too early. The list "2..1,1" counts
    // downwards and gives three sweeps: 2, 1, 1.
    const Case cases[] = {
        {"average, counts", average, twoSweeps, "1",
         "Different numbers of sweeps: {a} has 2, {b} has 1."},
        {"average, sizes", average, otherSize, nullptr,
         "Different numbers of samples per sweep: {a} has 2, {b} has 3."},
        {"average, formats", average, episodicFloat({{1, 2}, {3, 4}}), nullptr,
         "Data format does not match."},
        {"subtract, counts", subtractTwo, twoSweeps, "2..1,1",
         "Different numbers of sweeps: {a} has 2, {b} has 3."},
        {"subtract, sizes", subtractTwo, otherSize, nullptr,
         "Different numbers of samples per sweep: {a} has 2, {b} has 3."},
        {"concatenate, sizes", concatenate, otherSize, nullptr,
         "Different numbers of samples per sweep: {a} has 2, {b} has 3."},
        {"concatenate, 25 days apart", concatenate, AbfFixture(twoSweeps).date(20240209), nullptr,
         "The recordings are too far apart in time to combine '*'."},
        // Times land in the output's units (100 us): six days are beyond its 32-bit starts.
        {"concatenate, 6 days apart, counted in 1 us units", concatenate,
         AbfFixture(twoSweeps).date(20240121).synchTimeUnit(1), nullptr,
         "The recordings are too far apart in time to combine '*'."},
        // The sweep starts fit once moved on a day (in 100 us units); a tag does not.
        {"concatenate, a day after, a tag near the limit", concatenate,
         AbfFixture(twoSweeps).date(20240116).startTime(3600).synchTimeUnit(100).tags(
             {{INT32_MAX - 1000, "late"}}),
         nullptr, "The recordings are too far apart in time to combine '*'."},
        // Times before the first recording would read back as times long after it.
        {"concatenate, 90 s before", concatenate,
         AbfFixture(twoSweeps).date(20240115).startTime(3510), nullptr, kRecordedBefore},
        {"concatenate, 1 s before, only a tag", concatenate,
         AbfFixture(twoSweeps).date(20240115).startTime(3599).synchTimeUnit(100).tags(
             {{5000, "early"}}),
         "", kRecordedBefore},
        {"concatenate, a day before", concatenate,
         AbfFixture(twoSweeps).date(20240114).startTime(3600).synchTimeUnit(100), nullptr,
         kRecordedBefore},
        {"concatenate, 30 days before", concatenate, AbfFixture(twoSweeps).date(20231216), nullptr,
         kRecordedBefore},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The index keeps the names of one case apart from those of the others, since sources and
        // files pile up in the same fixture until the test ends.
        const std::string a = "a" + std::to_string(i) + ".abf";
        const std::string b = "b" + std::to_string(i) + ".abf";
        addSource(a, AbfFixture(twoSweeps).date(20240115).startTime(3600));
        addSource(b, c.b, c.bList);
        // Taken after both sources are written, so that a difference later can come only from the
        // run itself.
        const auto before = filesInDir();
        // The host keeps the messages of all earlier cases; those from this position on belong to
        // the present one.
        const std::size_t shown = host_.messages().size();

        // last(2) picks the pair just added from the growing list. In these tests -1 means refused
        // before an output exists, 0 a failure once the run was under way, and 1 success.
        EXPECT_EQ(c.method(sources().last(2)), -1);
        std::string expected = c.message;
        // Each placeholder is replaced once, at its first occurrence, so a message may hold a
        // given placeholder no more than once.
        if (auto star = expected.find('*'); star != std::string::npos)
            expected.replace(star, 1, path(b));
        if (auto hash = expected.find('#'); hash != std::string::npos)
            expected.replace(hash, 1, path(a));
        if (auto at = expected.find("{a}"); at != std::string::npos) expected.replace(at, 3, a);
        if (auto at = expected.find("{b}"); at != std::string::npos) expected.replace(at, 3, b);
        const auto texts = messages();
        // Comparing the whole tail, not just the last text, also catches a second message or none
        // at all.
        EXPECT_EQ(std::vector<std::string>(texts.begin() + shown, texts.end()),
                  std::vector<std::string>{expected});
        EXPECT_EQ(filesInDir(), before);
    }
}

// Outputs the reader would not open again: no sweep at all, or event-mode sweeps whose starts
// do not increase.
TEST_F(MethodRun, OutputsThatCouldNotBeOpenedAgainAreRefused) {
    const auto twoSweeps = episodic({{1, 2}, {3, 4}});
    // Three event-mode sweeps of 64 samples starting at 0, 100 and 200, so any list that goes back
    // or repeats a sweep breaks the increasing order.
    const auto event =
        AbfFixture().mode(2).samplesPerSweep(64).synch({{0, 64}, {100, 64}, {200, 64}});
    const char* none = "No sweeps selected.";
    const char* order = "Sweep start times must increase in an event-mode output.";
    struct Case {
        const char* name;
        Method method;
        AbfFixture source;
        const char* aList;
        const char* bList;
        const char* message;
    };
    // The lists of the first group come to no sweep at all: "2,X2" names sweep 2 and takes it out
    // again. In the second group the starts fail to increase: "2,1" gives 100 then 0, and "2,2"
    // gives 100 twice, so equal starts are refused too. A file joined to itself goes from 200 back
    // to 0, and the mode 4 case puts start 0 after start 0.
    const Case cases[] = {
        {"average, nothing listed", average, twoSweeps, "0..4", "", none},
        {"subtract two, excluded away", subtractTwo, twoSweeps, "5,X5", "2,X2", none},
        {"subtract baseline, nothing listed", subtractOne, twoSweeps, "", nullptr, none},
        {"concatenate, nothing in any list", concatenate, twoSweeps, "", "2,X2", none},
        {"average, reversed", average, event, "3..1", "3..1", order},
        {"subtract two, reversed", subtractTwo, event, "2,1", "1,2", order},
        {"subtract baseline, repeated", subtractOne, event, "2,2", nullptr, order},
        {"concatenate, reversed", concatenate, event, "3..1", "", order},
        {"concatenate, a file with itself", concatenate, event, nullptr, nullptr, order},
        {"concatenate, mode 4", concatenate, AbfFixture(event).mode(4), "1", "1", order},
        {"concatenate, a mode the reader does not know", concatenate, AbfFixture(event).mode(8224),
         nullptr, nullptr, order},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Both files come from one fixture, so counts, sizes and formats agree and the refusal can
        // only be about the selected sweeps or their order.
        addSource("a" + std::to_string(i) + ".abf", c.source, c.aList);
        addSource("b" + std::to_string(i) + ".abf", c.source, c.bList);
        const auto before = filesInDir();
        const std::size_t shown = host_.messages().size();

        EXPECT_EQ(c.method(sources().last(2)), -1);
        const auto texts = messages();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + shown, texts.end()),
                  std::vector<std::string>{c.message});
        EXPECT_EQ(filesInDir(), before);
    }
}

// A continuous source whose synch entries hold no samples reads as sweeps of none; what the
// methods make of them is no recording, and is never given its name.
TEST_F(MethodRun, AnOutputOfNoSamplesNeverTakesItsName) {
    // The file does hold 128 samples, but its three synch entries have length 0. The sources
    // therefore list three sweeps, and the check for an empty selection does not stop the run.
    const auto empty = AbfFixture().mode(3).samplesPerSweep(64).sampleCount(128).synch(
        {{0, 0}, {100, 0}, {200, 0}});
    const std::pair<const char*, Method> methods[] = {{"average", average},
                                                      {"subtract two", subtractTwo},
                                                      {"subtract baseline", subtractOne},
                                                      {"concatenate", concatenate}};
    char text[512];
    for (std::size_t i = 0; i < std::size(methods); ++i) {
        SCOPED_TRACE(methods[i].first);
        const std::string a = "a" + std::to_string(i) + ".abf";
        addSource(a, empty);
        addSource("b" + std::to_string(i) + ".abf", empty);
        const auto before = filesInDir();
        const std::size_t shown = host_.messages().size();

        // The result is 0, not -1: the selection was accepted, and the run fails because nothing
        // was written.
        EXPECT_EQ(methods[i].second(sources().last(2)), 0);
        // The expected text is fetched from the library for the first source's path, so the test
        // pins which file is named without copying the wording.
        ASSERT_EQ(abfErrorText(kAbfInvalidParameters, path(a).c_str(), text, sizeof text), 1);
        const auto texts = messages();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + shown, texts.end()),
                  std::vector<std::string>{whole(text)});
        EXPECT_EQ(filesInDir(), before);
    }
}

// The output of an average or a difference is as long as the last file's sweeps: when those hold
// nothing, that file is named, not the first.
TEST_F(MethodRun, AnOutputOfNoSamplesNamesTheSourceWhoseSweepsHoldNone) {
    // The first source has lengths 64, 64 and 0, which add up to its 128 samples. It has three
    // sweeps like the empty one, so the pair passes the comparison of counts and the run gets as
    // far as its output.
    const auto full = AbfFixture().mode(3).samplesPerSweep(64).sampleCount(128).synch(
        {{0, 64}, {100, 64}, {200, 0}});
    const auto empty = AbfFixture(full).synch({{0, 0}, {100, 0}, {200, 0}});
    const std::pair<const char*, Method> methods[] = {{"average", average},
                                                      {"subtract two", subtractTwo}};
    char text[512];
    for (std::size_t i = 0; i < std::size(methods); ++i) {
        SCOPED_TRACE(methods[i].first);
        const std::string b = "b" + std::to_string(i) + ".abf";
        addSource("a" + std::to_string(i) + ".abf", full);
        addSource(b, empty);
        const std::size_t shown = host_.messages().size();
        EXPECT_EQ(methods[i].second(sources().last(2)), 0);
        // The path is that of the second source. A method that blamed the first, as in the test
        // before, would fail here.
        ASSERT_EQ(abfErrorText(kAbfInvalidParameters, path(b).c_str(), text, sizeof text), 1);
        const auto texts = messages();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + shown, texts.end()),
                  std::vector<std::string>{whole(text)});
    }
}

TEST_F(MethodRun, AReadFailurePartWayNamesTheSourceAndLeavesNoOutput) {
    // Runs in parallel with names below: both must keep the same order and length, because one
    // index reads both.
    const Method methods[] = {average, subtractTwo, subtractOne, concatenate, reduce};
    const char* names[] = {"average", "subtract two", "subtract baseline", "concatenate", "reduce"};
    for (std::size_t i = 0; i < std::size(methods); ++i) {
        SCOPED_TRACE(names[i]);
        const std::string n = std::to_string(i);
        const std::string a = "a" + n;
        // Two channels, so that the reduction takes it too. The reads of a run on an intact pair
        // are counted; on the real pair the last of them fails, after the first sweep was written.
        auto fixture = episodic({{1, 2}, {3, 4}}).channels(2);
        // Declared inside the loop, so every method gets a fault object of its own.
        ScopedIoFault fault;
        addSource("c" + n + ".abf", fixture);
        addSource("d" + n + ".abf", fixture);
        // The failing position is set too high to be reached, so this run succeeds and the fault
        // only counts the reads of the c file, which plays the same part as the a file later.
        fault.failRead(0xFFFFFFFFu, "/c" + n + ".abf");
        ASSERT_EQ(methods[i](sources().last(2)), 1);
        const auto reads = static_cast<std::uint32_t>(ioReadCount());
        // Guards the subtraction below: with no read counted, reads - 1 would wrap round to the
        // largest value and no read would ever fail.
        ASSERT_GT(reads, 0u);

        addSource(a + ".abf", fixture);
        addSource("b" + n + ".abf", fixture);
        // Positions count from 0, so if the intact run took 5 reads, 4 pass and the fifth fails.
        // The leading slash ties the match to a whole file name.
        fault.failRead(reads - 1, "/" + a + ".abf");
        const std::size_t shown = host_.messages().size();
        // The counting run has left its own output in the directory; taking the list here makes
        // that file part of what is expected.
        const auto before = filesInDir();

        EXPECT_EQ(methods[i](sources().last(2)), 0);
        ASSERT_EQ(messages().size(), shown + 1);
        EXPECT_EQ(messages().back(), whole("File '" + path(a + ".abf") + "': error reading data."));
        EXPECT_NE(host_.messages().back().reason, "") << "the system's reason follows";
        EXPECT_EQ(filesInDir(), before) << "no output, whole or in part";
    }
}

// Short sweeps are read a run of consecutive ones at a time: lists with gaps, a sweep listed
// again and runs longer than one read holds (90 sweeps of 4000 bytes: reads of 32) give every
// method the sweeps one read each would.
TEST_F(MethodRun, RunsOfShortSweepsGiveTheSweepsReadOneByOne) {
    constexpr int kSweeps = 90;
    constexpr int kSamples = 2000;
    // Values encode both sweep and position, so a sweep taken from the wrong place shows up. They
    // reach 90 x 100 + 49 = 9049, and those of the second file stay between -5 and 630, so no sum
    // or difference leaves the 16-bit range.
    const Sweeps16 a =
        makeSweeps(kSweeps, kSamples, [](int s, int j) { return std::int16_t(s * 100 + j % 50); });
    const Sweeps16 b =
        makeSweeps(kSweeps, kSamples, [](int s, int j) { return std::int16_t(s * 7 - j % 13); });
    // Both lists give 40 + 1 + 1 + 34 = 76 sweeps. The runs of 40 and 34 are longer than one read
    // of 32, the single ones break the runs, and 45 twice and the step back to 7 are not
    // consecutive.
    const char* firstList = "1..40,45,45,47..80";
    const char* secondList = "3..42,50,7,52..85";
    // Expands ranges with both ends included. The expected sweeps thus do not depend on the list
    // parser that the sources go through.
    auto numbers = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::vector<int> out;
        for (auto [from, to] : ranges)
            for (int s = from; s <= to; ++s) out.push_back(s);
        return out;
    };
    const std::vector<int> first = numbers({{1, 40}, {45, 45}, {45, 45}, {47, 80}});
    const std::vector<int> second = numbers({{3, 42}, {50, 50}, {7, 7}, {52, 85}});
    // Sweeps are paired by position in the lists, so the loop below would index past the end of
    // second if it were shorter.
    ASSERT_EQ(first.size(), second.size());

    Sweeps16 difference;
    Sweeps16 baseline;
    Sweeps16 mean;
    Sweeps16 both;
    for (std::size_t k = 0; k < first.size(); ++k) {
        const auto& x = a[first[k] - 1];
        const auto& y = b[second[k] - 1];
        std::vector<std::int16_t> d(kSamples), e(kSamples), m(kSamples);
        // Worked for the first pair, sweep 1 of a and sweep 3 of b, at j = 0: x = 100 and y = 21
        // give a difference of 79, a baseline result of 100 - 100 = 0 and a mean of 121 / 2 = 60,
        // the half being dropped.
        for (int j = 0; j < kSamples; ++j) {
            d[j] = static_cast<std::int16_t>(x[j] - y[j]);
            e[j] = static_cast<std::int16_t>(x[j] - a[0][j]);
            m[j] = static_cast<std::int16_t>((x[j] + y[j]) / 2);
        }
        difference.push_back(d);
        baseline.push_back(e);
        mean.push_back(m);
        both.push_back(x);
    }
    // Concatenation puts the second file's sweeps after all of the first's, in the order listed:
    // 152 sweeps in total.
    for (int s : second) both.push_back(b[s - 1]);

    const struct {
        const char* name;
        // Part of the source names, and so of the output name: "av" gives a-av.abf and
        // a-av-out.abf. Distinct parts keep one method's output from meeting another's and raising
        // an overwrite question.
        const char* file;
        Method method;
        const Sweeps16* expected;
    } cases[] = {
        {"average", "av", average, &mean},
        {"subtract two", "sub", subtractTwo, &difference},
        {"subtract baseline", "base", subtractOne, &baseline},
        {"concatenate", "cat", concatenate, &both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string n = c.file;
        addSource("a-" + n + ".abf", episodic(a), firstList);
        addSource("b-" + n + ".abf", episodic(b), secondList);
        ASSERT_EQ(c.method(sources().last(2)), 1);
        EXPECT_EQ(readWritten(path("a-" + n + "-out.abf")).sweeps16, *c.expected);
    }
}

// The output's name is already taken by an older file. A failure during writing must leave that
// file byte for byte as it was, although the user agreed to overwrite it.
TEST_F(MethodRun, AWriteFailurePartWayNamesTheOutputAndKeepsTheOldOneWhole) {
    addSource("a.abf", episodic({{1, 2}, {3, 4}, {5, 6}}));
    addSource("b.abf", episodic({{1, 2}, {3, 4}, {5, 6}}));
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    testsupport::writeFileBytes(path("a-out.abf"), old);
    // Includes the old output, so the later comparison shows both that it is still there and that
    // nothing was added beside it.
    const auto before = filesInDir();
    host_.answerOverwrite(true);
    ScopedIoFault fault;
    fault.failWrite(2, 0, true, "a-out.abf");  // the provisional header and one sweep pass
    EXPECT_EQ(average(sources()), 0);
    EXPECT_EQ(host_.overwriteAsked(), std::vector<std::string>{path("a-out.abf")});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], whole("Disk full writing file '" + path("a-out.abf") + "'."));
    EXPECT_NE(host_.messages()[0].reason, "") << "the system's reason follows";
    EXPECT_EQ(filesInDir(), before) << "no partial file";
    // The list of files holds names only; reading the bytes back shows that the old content was
    // not cut short or partly replaced.
    EXPECT_EQ(testsupport::readFileBytes(path("a-out.abf")), old);
}

// The successful counterpart: the old file is replaced by the means, (1 + 5) / 2 = 3 and so on,
// and no file bearing the mark of an unfinished output remains.
TEST_F(MethodRun, AnOutputTakesItsNameOnlyWhenWhole) {
    addSource("a.abf", episodic({{1, 2}, {3, 4}}));
    addSource("b.abf", episodic({{5, 6}, {7, 8}}));
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    testsupport::writeFileBytes(path("a-out.abf"), old);
    host_.answerOverwrite(true);
    EXPECT_EQ(average(sources()), 1);
    EXPECT_EQ(readWritten(path("a-out.abf")).sweeps16, (Sweeps16{{3, 4}, {5, 6}}));
    const auto files = filesInDir();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) {
                                return f.find(kPartialOutputMark) != std::string::npos;
                            }),
              0);
}

}  // namespace
}  // namespace methodtest
