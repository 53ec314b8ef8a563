// The engine as values: a request, its plan or refusal, and a run answered by a host.
#include "combine/request.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "abf/reader.h"
#include "combine/source_facts.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/fake_host.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::FakeHost;
using testsupport::ScratchDir;

const CombineMethodRow* method(const char* name) { return findMethod(combineMethods(), name); }

// googletest builds a new fixture for each test, so every test starts with its own scratch
// directory and these five files, and outputs left by one test cannot raise an overwrite question
// in another.
class Request : public ::testing::Test {
  protected:
    // a.abf and b.abf are alike, so they can be combined. The others each break or trigger one
    // rule: two.abf has a second channel to reduce, f.abf another data format, and a-x.abf is the
    // name the suffix "-x" makes out of a.abf.
    void SetUp() override {
        AbfFixture().sweeps(4).samplesPerSweep(8).writeTo(dir.file("a.abf"));
        AbfFixture().sweeps(4).samplesPerSweep(8).writeTo(dir.file("b.abf"));
        AbfFixture().channels(2).sweeps(4).samplesPerSweep(8).writeTo(dir.file("two.abf"));
        AbfFixture().floatData().writeTo(dir.file("f.abf"));
        AbfFixture().sweeps(4).samplesPerSweep(8).writeTo(dir.file("a-x.abf"));
    }
    // Puts the scratch directory before each source's relative name. The sources are taken by
    // value, so a case table passed in twice keeps its relative names. A source appended to the
    // result afterwards has to bring its full path.
    CombineRequest request(const char* name, std::vector<RequestSource> sources) {
        CombineRequest r;
        r.method = method(name);
        for (RequestSource& s : sources) s.path = dir.file(s.path);
        r.sources = std::move(sources);
        return r;
    }
    ScratchDir dir;
};

// Each request must give a refused plan without outputs, whose last message is the refusal.
// Running that plan must end as refused too and hand the host the plan's messages unchanged.
TEST_F(Request, RefusalsSayWhyAndWriteNothing) {
    struct Case {
        const char* name;
        CombineRequest request;
        PlanRefusal refusal;
        std::string message;
        std::string file;  // the message's file, relative; empty: none
    };
    CombineRequest many = request("concat", {});
    // 31 is one more than the limit of 30. The loop appends after request(), so it builds the full
    // path itself.
    for (int i = 0; i < 31; ++i) many.sources.push_back({dir.file("a.abf"), ""});
    CombineRequest emptySuffix = request("average", {{"a.abf", ""}, {"b.abf", ""}});
    emptySuffix.suffix = "";
    // Copied to reuse the two sources; the suffix is the part that matters here.
    CombineRequest slash = emptySuffix;
    slash.suffix = "/../x";
    CombineRequest baselineTwo = request("subtract", {{"a.abf", ""}, {"b.abf", ""}});
    baselineTwo.baselineSweep = 2;
    // One source, so a baseline is allowed, but a.abf ends at sweep 4.
    CombineRequest baselineFar = request("subtract", {{"a.abf", ""}});
    baselineFar.baselineSweep = 5;
    // a.abf with the suffix "-x" gives a-x.abf, which is also the second source: the run would
    // overwrite a file it reads.
    CombineRequest intoSource = request("concat", {{"a.abf", ""}, {"a-x.abf", ""}});
    intoSource.suffix = "-x";
    // In "1..9" the 9 is the fourth character, counted from 1, which is the position the message
    // gives. In "1,X1" the second item takes out the sweep the first one named, so the list is
    // well formed but empty.
    const Case cases[] = {
        {"too many", many, RefusalTooManyFiles, "too many files: 31 given, at most 30", ""},
        {"empty suffix", emptySuffix, RefusalSuffix,
         "The file suffix must not be empty: the output would replace its source.", ""},
        {"separator", slash, RefusalSuffix,
         "The file suffix must not contain '/': outputs are written next to their sources.", ""},
        {"list", request("average", {{"a.abf", "1..9"}, {"b.abf", ""}}), RefusalSweepList,
         "invalid sweep list \"1..9\" at character 4: sweep 9 is not within 1..4", "a.abf"},
        {"no sweep", request("average", {{"a.abf", "1,X1"}, {"b.abf", ""}}), RefusalSweepList,
         "the sweep list \"1,X1\" names no sweep", "a.abf"},
        {"every sweep", request("reduce", {{"two.abf", "1"}}), RefusalSweepList,
         "reduce takes every sweep of a file; give no sweep list", "two.abf"},
        {"baseline of two", baselineTwo, RefusalBaseline,
         "a baseline sweep applies to a subtraction within one file", ""},
        {"baseline", baselineFar, RefusalBaseline,
         "the baseline sweep 5 is not one of its sweeps 1..4", "a.abf"},
        {"one to average", request("average", {{"a.abf", ""}}), RefusalNotOffered,
         "cannot average a single file; give two or more files", ""},
        {"formats", request("concat", {{"a.abf", ""}, {"f.abf", ""}}), RefusalSources,
         "Data format does not match.", ""},
        {"one channel", request("reduce", {{"a.abf", ""}}), RefusalNotOffered,
         "cannot reduce " + dir.file("a.abf") + ": it has a single channel", ""},
        {"into a source", intoSource, RefusalOutputIsSource,
         "the output " + dir.file("a-x.abf") + " would replace the source " + dir.file("a-x.abf"),
         "a-x.abf"},
    };
    // Compared again after the loop, so that neither planning nor running a refused request may
    // leave a file behind.
    const auto before = testsupport::regularFilesIn(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CombinePlan plan = planCombine(c.request);
        ASSERT_EQ(plan.kind, PlanRefused);
        EXPECT_EQ(plan.refusal, c.refusal);
        EXPECT_EQ(plan.message, c.message);
        ASSERT_FALSE(plan.messages.empty());
        // The refusal comes last, since other messages may stand before it.
        EXPECT_EQ(plan.messages.back().text, c.message);
        // A message about the request as a whole carries no file; one about a single source
        // carries its full path.
        EXPECT_EQ(plan.messages.back().file, c.file.empty() ? "" : dir.file(c.file));
        EXPECT_TRUE(plan.outputs.empty());
        FakeHost host;
        const CombineResult result = runPlan(plan, host);
        EXPECT_EQ(result.outcome, RunRefused);
        EXPECT_EQ(host.messages(), plan.messages);
    }
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()), before);
}

// An unreadable source makes the plan fail, which is a different kind from a refusal, and running
// it ends as stopped. The message must carry the path uncut, so the test makes one longer than 150
// characters.
TEST_F(Request, AFileThatCannotBeReadIsNamedWhole) {
    const std::string deep = dir.file(std::string(150, 'd'));
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    const std::string cut = deep + "/cut.abf";
    // 300 zero bytes: the file exists and can be opened, but holds no ABF header.
    testsupport::writeFileBytes(cut, std::vector<std::uint8_t>(300, 0));
    CombineRequest r = request("average", {{"a.abf", ""}});
    // Appended after request() because the path is already complete.
    r.sources.push_back({cut, ""});
    const CombinePlan plan = planCombine(r);
    ASSERT_EQ(plan.kind, PlanFailed);
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0].file, cut);
    EXPECT_NE(plan.messages[0].code, 0);
    EXPECT_EQ(plan.messages[0].text, abfErrorMessage(plan.messages[0].code, cut));
    FakeHost host;
    EXPECT_EQ(runPlan(plan, host).outcome, RunStopped);
}

// The plan reads headers, sweep tables and tags: what it reads of a file does not grow with
// the sweeps the file holds.
TEST_F(Request, ThePlanReadsNoSample) {
    // A hundred times the sweeps of a.abf with the same sweep length, so reading samples would
    // show up as extra reads.
    AbfFixture().sweeps(400).samplesPerSweep(8).writeTo(dir.file("long.abf"));
    std::uint64_t reads[2] = {};
    const char* names[] = {"a.abf", "long.abf"};
    for (int i = 0; i < 2; ++i) {
        ScopedIoFault fault;
        // Read number UINT32_MAX is never reached, so nothing fails and the plan succeeds; the
        // fault is there to have the reads counted. It is set up anew in each round, so the second
        // count does not include the first.
        fault.failRead(UINT32_MAX, std::string("/") + names[i]);
        ASSERT_EQ(planCombine(request("concat", {{names[i], ""}, {"b.abf", ""}})).kind, PlanMethod);
        reads[i] = ioReadCount();
    }
    // Without this, two counts of zero would pass the comparison below though nothing had been
    // measured.
    EXPECT_GT(reads[0], 0u);
    EXPECT_EQ(reads[1], reads[0]);
}

// Runs one plan four times, and the order matters: the first run creates the output that the later
// ones find in their way. A plan can thus be run again, and each time it is the host that settles
// what happens to the existing file.
TEST_F(Request, TheHostAnswersForAnExistingOutput) {
    // The lists name different sweeps but three each, as averaging needs: 1 goes with 2, 2 with 3
    // and 3 with 4.
    const CombineRequest r = request("average", {{"a.abf", "1..3"}, {"b.abf", "2..4"}});
    const CombinePlan plan = planCombine(r);
    ASSERT_EQ(plan.kind, PlanMethod);
    ASSERT_EQ(plan.outputs, std::vector<std::string>{dir.file("a-averaged.abf")});
    EXPECT_EQ(plan.sources[1].sweeps, (std::vector<std::uint32_t>{2, 3, 4}));

    FakeHost first;
    CombineResult written = runPlan(plan, first);
    ASSERT_EQ(written.outcome, RunWritten);
    EXPECT_EQ(written.written, plan.outputs);
    // The output does not exist yet, so there is nothing to ask.
    EXPECT_TRUE(first.overwriteAsked().empty());
    ASSERT_EQ(first.progress().size(), 1u);
    EXPECT_EQ(first.progress()[0].position, 3);
    // Kept as the reference: the later runs must write these same bytes, whether under another
    // name or over the old file.
    const auto bytes = testsupport::readFileBytes(plan.outputs[0]);

    FakeHost no;
    no.answerOverwrite(false);
    // Refusing to overwrite leads to the question for another name; an empty answer there declines
    // the output. This is an outcome of its own, listed in declined and without any message.
    no.chooseOtherName("");
    CombineResult declined = runPlan(plan, no);
    EXPECT_EQ(declined.outcome, RunOutputDeclined);
    EXPECT_EQ(declined.declined, plan.outputs);
    EXPECT_EQ(no.overwriteAsked(), plan.outputs);
    EXPECT_TRUE(declined.messages.empty());

    FakeHost elsewhere;
    elsewhere.answerOverwrite(false);
    elsewhere.chooseOtherName(dir.file("other.abf"));
    EXPECT_EQ(runPlan(plan, elsewhere).written, std::vector<std::string>{dir.file("other.abf")});
    EXPECT_EQ(testsupport::readFileBytes(dir.file("other.abf")), bytes);

    FakeHost yes;
    yes.answerOverwrite(true);
    EXPECT_EQ(runPlan(plan, yes).outcome, RunWritten);
    EXPECT_EQ(testsupport::readFileBytes(plan.outputs[0]), bytes);
}

// The desktop program's completion text takes each output's sweep count from the result: the
// count a reader finds, pseudo-sweeps of a gap-free output included.
TEST_F(Request, EachOutputWrittenCarriesTheSweepsAReaderFinds) {
    // 20000 samples each, recorded a minute apart: the output has a gap, then pseudo-sweeps.
    const AbfFixture gapFree = AbfFixture().mode(3).samplesPerSweep(20000).sweeps(1);
    // Copied first, because gapFree is const and serves both files.
    AbfFixture(gapFree).startTime(3600).writeTo(dir.file("g1.abf"));
    AbfFixture(gapFree).startTime(3660).writeTo(dir.file("g2.abf"));
    struct Case {
        const char* method;
        std::vector<RequestSource> sources;
        std::vector<std::uint32_t> sweeps;
    };
    // The first case takes 3 listed sweeps and all 4 of b.abf, so 7. In the second, two.abf gives
    // the one output, of 4 sweeps, and the single-channel a.abf gives none, although alone it
    // would be refused. In the third, two sources of one sweep each become 6, so adding up the
    // source sweeps would give the wrong count.
    const Case cases[] = {
        {"concat", {{"a.abf", "2..4"}, {"b.abf", ""}}, {7}},
        {"reduce", {{"two.abf", ""}, {"a.abf", ""}}, {4}},
        {"concat", {{"g1.abf", ""}, {"g2.abf", ""}}, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + std::string(" ") + c.sources[0].path);
        const CombinePlan plan = planCombine(request(c.method, c.sources));
        ASSERT_EQ(plan.kind, PlanMethod) << plan.message;
        FakeHost host;
        const CombineResult result = runPlan(plan, host);
        ASSERT_EQ(result.outcome, RunWritten);
        // The two lists run in parallel, and the loop below indexes both by the same i.
        ASSERT_EQ(result.writtenSweeps.size(), result.written.size());
        EXPECT_EQ(result.writtenSweeps, c.sweeps);
        for (std::size_t i = 0; i < result.written.size(); ++i)
            EXPECT_EQ(result.writtenSweeps[i], AbfReader(result.written[i]).sweepCount());
    }
}

TEST_F(Request, ACancelStopsTheRunWithANote) {
    const CombinePlan plan = planCombine(request("concat", {{"a.abf", ""}, {"b.abf", ""}}));
    ASSERT_EQ(plan.kind, PlanMethod);
    FakeHost host;
    // The two sources hold 8 sweeps together, so position 2 falls inside the first one and the
    // output is unfinished. Nothing is then listed as written.
    host.cancelAt(2);
    const CombineResult result = runPlan(plan, host);
    EXPECT_EQ(result.outcome, RunCancelled);
    EXPECT_TRUE(result.written.empty());
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageNote);
    EXPECT_EQ(result.messages[0].text, "Cancelled.");
    // The note reaches the caller both ways, through the host and in the result, and must be the
    // same in each.
    EXPECT_EQ(host.messages(), result.messages);
}

// One output per source, cancelled in the second: still a cancel, and the finished output stays.
TEST_F(Request, ACancelAfterAFinishedOutputKeepsIt) {
    // With 8 sweeps in this file and 4 in two.abf, position 6 cannot fall in the first output but
    // does fall inside the second.
    AbfFixture().channels(2).sweeps(8).samplesPerSweep(8).writeTo(dir.file("three.abf"));
    const CombinePlan plan = planCombine(request("reduce", {{"two.abf", ""}, {"three.abf", ""}}));
    ASSERT_EQ(plan.kind, PlanMethod);
    FakeHost host;
    host.cancelAt(6);  // beyond the first output's 4 sweeps: inside the second
    const CombineResult result = runPlan(plan, host);
    EXPECT_EQ(result.outcome, RunCancelled);
    // Outputs follow the order of the sources, so the finished one is that of two.abf.
    EXPECT_EQ(result.written, std::vector<std::string>{plan.outputs[0]});
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, MessageNote);
    EXPECT_TRUE(std::filesystem::exists(plan.outputs[0]));
    EXPECT_FALSE(std::filesystem::exists(plan.outputs[1]));
}

// Each pair of sources is refused on two paths: by a plan that reads the files, and by the run of
// a plan made from facts already known. Both must give the same text, and the second must do so
// before the host is asked about the output that already exists.
TEST_F(Request, ChecksOfTheSourcesComeBeforeTheOverwriteQuestion) {
    AbfFixture().sweeps(3).samplesPerSweep(8).writeTo(dir.file("three.abf"));
    AbfFixture().sweeps(4).samplesPerSweep(6).writeTo(dir.file("short.abf"));
    AbfFixture().sweeps(2).samplesPerSweep(8).date(20240101).writeTo(dir.file("early.abf"));
    AbfFixture().sweeps(2).samplesPerSweep(8).date(20240102).writeTo(dir.file("late.abf"));
    AbfFixture().sweeps(4).samplesPerSweep(8).gainChain(0, 0.001f).writeTo(dir.file("gain.abf"));
    struct Case {
        const char* method;
        std::vector<RequestSource> sources;
        const char* output;
        std::string message;
    };
    const Case cases[] = {
        {"average",
         {{"a.abf", ""}, {"three.abf", ""}},
         "a-averaged.abf",
         "Different numbers of sweeps: a.abf has 4, three.abf has 3."},
        {"subtract",
         {{"a.abf", "1..2"}, {"b.abf", ""}},
         "a-subtracted.abf",
         "Different numbers of sweeps: a.abf has 2, b.abf has 4."},
        {"average",
         {{"a.abf", ""}, {"short.abf", ""}},
         "a-averaged.abf",
         "Different numbers of samples per sweep: a.abf has 8, short.abf has 6."},
        {"concat",
         {{"late.abf", ""}, {"early.abf", ""}},
         "late-combined.abf",
         "'" + dir.file("early.abf") + "' was recorded before '" + dir.file("late.abf") +
             "': its times would fall before the start of the output. Select the earlier "
             "recording first."},
        {"concat",
         {{"a.abf", ""}, {"gain.abf", ""}},
         "a-combined.abf",
         "gain.abf records channel 0 at 0.3125 pA per count, a.abf without a scale: their "
         "samples cannot share one header."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Stands where the output would go, so a run that got past the checks would have to ask
        // about it and then replace it.
        const std::vector<std::uint8_t> old{'o', 'l', 'd'};
        testsupport::writeFileBytes(dir.file(c.output), old);
        // The plan refuses as the run would.
        const CombinePlan plan = planCombine(request(c.method, c.sources));
        EXPECT_EQ(plan.kind, PlanRefused);
        EXPECT_EQ(plan.refusal, RefusalChecks);
        EXPECT_EQ(plan.message, c.message);
        // The desktop program's Go plans with the facts Open read, without opening a file: its
        // run makes the checks before any question.
        CombineRequest desktop = request(c.method, c.sources);
        desktop.desktopRules = true;
        // Its lists are those the dialog shows, every sweep written out.
        ASSERT_EQ(plan.sources.size(), desktop.sources.size());
        // facts[i] describes sources[i], so both are filled in the same order from the first plan.
        // That plan holds them even though it was refused.
        for (std::size_t i = 0; i < plan.sources.size(); ++i) {
            desktop.facts.push_back(plan.sources[i].file);
            desktop.sources[i].sweepList = plan.sources[i].sweepList;
        }
        const CombinePlan go = planCombine(desktop);
        // This plan passes with no message; the same sources are refused later, by the run.
        ASSERT_EQ(go.kind, PlanMethod);
        EXPECT_TRUE(go.messages.empty());
        FakeHost host;
        // The answer would be yes, so the old bytes found below show that the refusal came first
        // and not that the host protected the file.
        host.answerOverwrite(true);
        const CombineResult result = runPlan(go, host);
        EXPECT_EQ(result.outcome, RunRefused);
        EXPECT_TRUE(host.overwriteAsked().empty()) << "no question before a refusal";
        ASSERT_EQ(result.messages.size(), 1u);
        EXPECT_EQ(result.messages[0].text, c.message);
        EXPECT_EQ(testsupport::readFileBytes(dir.file(c.output)), old);
    }
}

// A source cut short: the plan says so and counts its whole sweeps; the run does not say it again.
TEST_F(Request, APlanSaysOnceThatASourceIsCutShort) {
    // 26 samples: three whole sweeps of 8 and 2 samples of the fourth, while the header counts 4
    // sweeps.
    AbfFixture().sweeps(4).samplesPerSweep(8).sampleCount(3 * 8 + 2).writeTo(dir.file("cut.abf"));
    const CombinePlan plan = planCombine(request("concat", {{"cut.abf", ""}}));
    ASSERT_EQ(plan.kind, PlanMethod);
    ASSERT_EQ(plan.messages.size(), 1u);
    EXPECT_EQ(plan.messages[0].kind, MessageWarning);
    EXPECT_EQ(plan.messages[0].text, "cut.abf ends inside sweep 4: sweeps 1..3 are combined");
    EXPECT_EQ(plan.sources[0].sweeps, (std::vector<std::uint32_t>{1, 2, 3}));
    // Sweep 4 is in the header but not whole, so naming it is refused as a bad list instead of
    // being dropped quietly.
    EXPECT_EQ(planCombine(request("concat", {{"cut.abf", "4"}})).refusal, RefusalSweepList);
    FakeHost host;
    const CombineResult result = runPlan(plan, host);
    EXPECT_EQ(result.outcome, RunWritten);
    // The warning belongs to the plan. A refused plan's messages are passed to the host by the
    // run, but this one's are not.
    EXPECT_TRUE(host.messages().empty());
}

}  // namespace
