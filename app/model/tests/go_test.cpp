// The plan says what Go then does: the same method, the same outputs, the same refusal.
#include "appmodel/go.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appmodel/selection.h"
#include "option_items.h"
#include "platform/headless.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "testsupport/toy_method.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

// Shared by the fixtures and the expectations: each written file has 3 sweeps, so a full list
// plans 1, 2 and 3, and an open "2.." ends at 3.
constexpr int kSweeps = 3;

// Files named a, b, c... with the given channel counts, described and selected as Open does.
void selectFiles(CombineState& state, const ScratchDir& dir, const std::vector<int>& channels) {
    // The index picks the letter, so source 0 is a.abf and source 1 is b.abf, and the expected
    // output names rely on that order.
    for (size_t i = 0; i < channels.size(); ++i) {
        std::string path = dir.file(std::string(1, static_cast<char>('a' + i)) + ".abf");
        AbfFixture().channels(channels[i]).sweeps(kSweeps).samplesPerSweep(8).writeTo(path);
        state.sources.emplace_back();
        // An ASSERT in a helper leaves only the helper: the test that called it goes on with fewer
        // sources and without the refresh below.
        ASSERT_EQ(describeSource(state.sources.back(), path).status, 1);
    }
    // Runs once every source is in, because what is offered depends on the whole selection. It can
    // also turn flags to 'N', so tests set theirs after this call.
    refreshOptions(state);
}

// Reads exactly four characters, so the text must have at least four. "YNNN" turns on subtraction
// and leaves the other three off.
void setFlags(CombineOptions& o, const char* sira) {
    o.subtract = sira[0];
    o.invert = sira[1];
    o.average = sira[2];
    o.reduce = sira[3];
}

// Each case is planned and run in a fresh directory. The plan is checked first, then the run is
// held to it: the same files written, or the same message shown.
TEST(Plan, AgreesWithWhatGoDoes) {
    const char* kSubtractAndRemove = "Conflicting combine methods. Can't both subtract and remove.";
    const char* kMoreThanOne = "Conflicting combine methods. More than 1 method checked.";
    const char* kAverageAndRemove = "Conflicting combine methods. Can't both average and remove.";
    struct Case {
        std::vector<int> channels;
        const char* sira;                  // subtract, invert, average, reduce
        std::string method;                // the row's command, or the conflict message
        std::vector<std::string> outputs;  // names in the directory
    };
    // A flag counts only where its method is offered: "YNNN" with three files falls back to
    // concat. Reduction names one output for each file with channels to drop, so channels 1, 2, 2
    // give b-reduced.abf and c-reduced.abf but nothing for a.
    const Case cases[] = {
        {{}, "NNNN", "", {}},
        {{1}, "NNNN", "concat", {"a-combined.abf"}},
        {{1}, "YYNN", "subtract", {"a-subtracted.abf"}},
        {{2}, "NNNY", "reduce", {"a-reduced.abf"}},
        {{2}, "YNNY", kSubtractAndRemove, {}},
        {{1, 1}, "NNYN", "average", {"a-averaged.abf"}},
        {{1, 1}, "YNNN", "subtract", {"a-subtracted.abf"}},
        {{1, 1}, "YNYN", kMoreThanOne, {}},
        {{1, 2}, "NNNY", "reduce", {"b-reduced.abf"}},
        {{1, 1}, "NNNN", "concat", {"a-combined.abf"}},
        {{1, 2, 2}, "NNNY", "reduce", {"b-reduced.abf", "c-reduced.abf"}},
        {{1, 1, 1}, "NNYN", "average", {"a-averaged.abf"}},
        {{1, 1, 1}, "YNNN", "concat", {"a-combined.abf"}},
        {{2, 2, 2}, "NNYY", kAverageAndRemove, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels.size()) + " files " + c.sira);
        HeadlessPlatform ui;
        PlatformScope scope(ui);
        ScratchDir dir;
        auto state = std::make_unique<CombineState>();
        setDefaultOptions(state->options);
        selectFiles(*state, dir, c.channels);
        setFlags(state->options, c.sira);
        // Taken after the fixtures are written, so it holds the sources alone. It serves twice:
        // unchanged after planning, and as the base of the listing expected after the run.
        const std::vector<std::string> before = testsupport::regularFilesIn(dir.path());

        const CombinePlan plan = planCombine(*state);
        // A conflict is only recorded in the plan at this point; its box appears when the plan is
        // run.
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), before) << "planning touches nothing";
        std::vector<std::string> outputs;
        // The table holds bare names while the plan holds full paths, so the scratch directory is
        // put in front of each one.
        for (const std::string& name : c.outputs) outputs.push_back(dir.file(name));
        EXPECT_EQ(plan.outputs, outputs);

        // Every kind of plan is run, including the empty and the refused ones, since each has an
        // outcome of its own to report.
        const CombineResult result = runPlan(*state, plan, kNoWindow);
        std::vector<std::string> shown;
        for (const auto& m : ui.messages()) shown.push_back(m.text);
        if (c.method.empty()) {
            EXPECT_EQ(plan.kind, PlanNothing);
            EXPECT_EQ(result.outcome, RunNothing);
        } else if (c.method.starts_with("Conflicting")) {
            EXPECT_EQ(plan.kind, PlanRefused);
            EXPECT_EQ(plan.message, c.method);
            // Comparing the whole list also proves that the refusal is shown once and with no
            // other box.
            EXPECT_EQ(shown, std::vector<std::string>{c.method});
            EXPECT_EQ(result.outcome, RunRefused);
        } else {
            // Stops the test here if no method was planned, because the next line reads through
            // plan.method.
            ASSERT_EQ(plan.kind, PlanMethod);
            EXPECT_EQ(plan.method->command, c.method);
            EXPECT_EQ(result.outcome, RunWritten) << (shown.empty() ? "" : shown[0]);
            EXPECT_EQ(result.written, plan.outputs);
            ASSERT_EQ(plan.sources.size(), c.channels.size());
            for (size_t i = 0; i < c.channels.size(); ++i) {
                // Reduction takes every sweep of a file with channels to drop, none of the others.
                const bool none = c.method == "reduce" && c.channels[i] == 1;
                // With channels 1 and 2 under "reduce", source a plans 0 sweeps and source b plans
                // 3. The file passed over keeps its place in plan.sources, so the indexes still
                // match the selection.
                EXPECT_EQ(plan.sources[i].sweeps.size(), none ? 0u : size_t{kSweeps});
            }
        }
        std::vector<std::string> after = before;
        for (const std::string& name : c.outputs) after.push_back(name);
        // The listing is compared in sorted order, where '-' comes before '.': a-combined.abf goes
        // ahead of a.abf, although it was appended after it. For empty and refused cases nothing
        // was appended, so this also proves that no file was written.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), after);
    }
}

TEST(Plan, ADeclinedOverwriteIsTheRunsOutcomeNotAMessage) {
    HeadlessPlatform ui;
    PlatformScope scope(ui);
    ScratchDir dir;
    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    selectFiles(*state, dir, {1, 1});
    // Set after selectFiles, whose refresh may reset flags. Without it the plan would be the
    // default concat and the output another name.
    state->options.average = 'Y';
    const CombinePlan plan = planCombine(*state);
    ASSERT_EQ(plan.outputs.size(), 1u);
    // The output is made to exist between planning and running, with one known byte that shows
    // later whether the run touched it.
    testsupport::writeFileBytes(plan.outputs[0], std::vector<std::uint8_t>{'k'});
    // Both replies are queued before the run, because the headless platform has nobody to ask: No
    // to the overwrite question, then cancel for the save dialog.
    ui.answerNextMessage(ButtonNo);
    ui.cancelNextSave();

    const CombineResult result = runPlan(*state, plan, kNoWindow);
    EXPECT_EQ(result.outcome, RunOutputDeclined);
    EXPECT_EQ(result.methodResult, 0);
    // The declined path is reported in its own list, so a caller can tell a refusal by the user
    // from a failure of the method.
    EXPECT_EQ(result.declined, plan.outputs);
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(testsupport::readFileBytes(plan.outputs[0]), std::vector<std::uint8_t>{'k'});
}

// A suffix typed in the dialog or read from another's parameter file must not move the output.
TEST(Plan, ASuffixHoldingAPathSeparatorIsRefusedForEveryFrontEnd) {
    HeadlessPlatform ui;
    PlatformScope scope(ui);
    ScratchDir dir;
    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    selectFiles(*state, dir, {1, 1});
    state->options.average = 'Y';
    const std::vector<std::uint8_t> before = testsupport::readFileBytes(dir.file("a.abf"));
    // The first suffix would climb out of the source's directory, the second would only name a
    // subdirectory. Both are refused, since the rule is about the '/' itself and not about where
    // the path ends up.
    for (const char* suffix : {"/../x", "-a/b"}) {
        SCOPED_TRACE(suffix);
        // The suffix of the chosen method is the one changed, as the plan builds its output name
        // from it.
        state->options.averagedSuffix = suffixText(suffix);
        const CombinePlan plan = planCombine(*state);
        ASSERT_EQ(plan.kind, PlanRefused);
        EXPECT_EQ(plan.refusal, RefusalSuffix);
        EXPECT_TRUE(plan.outputs.empty());
        EXPECT_EQ(plan.message,
                  "The file suffix must not contain '/': outputs are written next to their "
                  "sources.");
        EXPECT_EQ(runPlan(*state, plan, kNoWindow).outcome, RunRefused);
        // Guards back() on the next line. The box comes from running the refused plan, and the
        // second pass adds another, so the last one is compared.
        ASSERT_FALSE(ui.messages().empty());
        EXPECT_EQ(ui.messages().back().text, plan.message);
    }
    // The two files are the sources a.abf and b.abf; neither refused run left anything beside
    // them.
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()).size(), 2u);
    EXPECT_EQ(testsupport::readFileBytes(dir.file("a.abf")), before);
    // A dot is allowed in a suffix: the same state plans normally once the '/' is gone.
    state->options.averagedSuffix = suffixText("-a.b");
    EXPECT_EQ(planCombine(*state).kind, PlanMethod);
}

TEST(Plan, SweepsAreThoseOfTheListsAsTheMethodsReadThem) {
    HeadlessPlatform ui;
    PlatformScope scope(ui);
    ScratchDir dir;
    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    selectFiles(*state, dir, {1, 1});
    // Order and exclusion in one list: 3 comes first as typed, 1..2 adds 1 and 2, and X1 takes 1
    // out again, leaving 3 and 2.
    std::strcpy(state->sources[1].sweepList.data(), "3,1..2,X1");
    // The whole array is copied, so the comparison below also catches a change behind the
    // terminating null.
    const std::array<char, kSweepListSize> list = state->sources[1].sweepList;
    const CombinePlan plan = planCombine(*state);
    // Source 0 still has the list the refresh gave it, which covers all its sweeps.
    EXPECT_EQ(plan.sources[0].sweeps, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(plan.sources[1].sweeps, (std::vector<std::uint32_t>{3, 2}));
    EXPECT_EQ(state->sources[1].sweepList, list) << "the plan leaves the list text alone";
}

// The plan is a value: a copy runs the same after the original is gone, and the dialog then
// shows the list as the run read it.
TEST(Plan, ACopiedPlanRunsAndTheDialogShowsTheOpenRangeCompleted) {
    HeadlessPlatform ui;
    PlatformScope scope(ui);
    ScratchDir dir;
    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    selectFiles(*state, dir, {1});
    std::strcpy(state->sources[0].sweepList.data(), "2..");
    // Held on the heap so that it can be destroyed before the run. A copy that still pointed into
    // the original would then read freed memory.
    auto original = std::make_unique<CombinePlan>(planCombine(*state));
    const CombinePlan copy = *original;
    original.reset();
    EXPECT_STREQ(state->sources[0].sweepList.data(), "2..") << "planning changes no field";

    const CombineResult result = runPlan(*state, copy, kNoWindow);
    EXPECT_EQ(result.outcome, RunWritten);
    EXPECT_EQ(result.written, std::vector<std::string>{dir.file("a-combined.abf")});
    // One count for each output: sweeps 2 and 3 make two.
    EXPECT_EQ(result.writtenSweeps, std::vector<std::uint32_t>{2});
    // The run, unlike the planning, writes the completed range back into the state's text.
    EXPECT_STREQ(state->sources[0].sweepList.data(), "2..3");
}

// A fifth method added as a row in each table: the option dialog asks for it, Go plans and runs
// it.
using testsupport::Toy;

// Its half in the option dialog's table.
DialogMethodRow toyDialogRow() {
    // The command must equal that of the toy's method row, as the two halves are matched by it.
    // After the labels come the function that adds the question, the one that withdraws the
    // method, and the access to its flag and suffix.
    return {"toy",
            "Toy Suffix",
            [](std::vector<DialogItem>& items, CombineOptions&, std::span<SelectedFile>) {
                items.push_back(yesNoItem(Toy::flag, "Toy the files?"));
            },
            [](CombineOptions&) { Toy::flag = 'N'; },
            [](CombineOptions&) { return &Toy::flag; },
            [](CombineOptions&) { return &Toy::suffix; }};
}

std::vector<std::string> labels(const DialogSpec& dialog, uint32_t page) {
    // The items of all pages lie in one run, and pageSizes[0] is the number of pages, so sizes
    // start at 1. With pages of 4, 2 and 5 items, page 3 starts at item 4 + 2 = 6.
    const DialogItem* item = dialog.items;
    for (uint32_t p = 1; p < page; ++p) item += dialog.pageSizes[p];
    std::vector<std::string> out;
    for (uint32_t i = 0; i < dialog.pageSizes[page]; ++i) out.push_back(item[i].label);
    return out;
}

TEST(MethodTable, ARowIsAllANewMethodNeeds) {
    // The built-in rows are copied and the toy added last, so its question and its suffix come
    // last on their pages.
    std::vector<CombineMethodRow> rows(combineMethods().begin(), combineMethods().end());
    rows.push_back(testsupport::toyMethodRow());
    std::vector<DialogMethodRow> dialogRows(dialogMethods().begin(), dialogMethods().end());
    dialogRows.push_back(toyDialogRow());
    HeadlessPlatform ui;
    PlatformScope scope(ui);
    ScratchDir dir;
    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    selectFiles(*state, dir, {1, 1});
    // The toy's flag is static, not part of the options, so setDefaultOptions is not relied on to
    // set it.
    Toy::flag = 'Y';
    // The refresh in selectFiles knew only the built-in rows; the table is built again with the
    // longer ones. The same two lists must go to planCombine, or the toy would not be considered.
    buildOptionTable(state->optionDialog, state->options, state->optionTable, rows, dialogRows);
    EXPECT_EQ(labels(state->optionDialog, 1),
              (std::vector<std::string>{"Subtract two files?", "Invert result?",
                                        "Average across files?", "Toy the files?"}));
    EXPECT_EQ(labels(state->optionDialog, 3),
              (std::vector<std::string>{"Combined Suffix", "Subtracted Suffix", "Averaged Suffix",
                                        "Single Channel Suffix", "Toy Suffix"}));

    const CombinePlan plan = planCombine(*state, rows, dialogRows);
    ASSERT_EQ(plan.kind, PlanMethod);
    EXPECT_STREQ(plan.method->command, "toy");
    EXPECT_EQ(plan.outputs, std::vector<std::string>{dir.file("a-toy.abf")});
    // The record of calls is static too and would otherwise keep what earlier runs left in it.
    Toy::calls.clear();
    EXPECT_EQ(runPlan(*state, plan, kNoWindow).outcome, RunWritten);
    // A single entry shows that the method ran once, with both sources and its own suffix.
    EXPECT_EQ(Toy::calls, std::vector<std::string>{"a,b -toy"});

    // It takes part in the conflicts like the others, and is withdrawn where it is not offered.
    state->options.average = 'Y';
    EXPECT_EQ(planCombine(*state, rows, dialogRows).kind, PlanRefused);
    state->sources.pop_back();
    // The refresh brings the options in line with the single source left; only then is the toy's
    // table rebuilt from them. One file is too few for the toy, so its withdraw function sets the
    // flag to 'N'.
    refreshOptions(*state);
    buildOptionTable(state->optionDialog, state->options, state->optionTable, rows, dialogRows);
    EXPECT_EQ(Toy::flag, 'N');
}

TEST(MethodTable, EveryRowIsComplete) {
    int defaults = 0;
    for (const CombineMethodRow& row : combineMethods()) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(row.offered && row.notOfferedText && row.run && row.summary);
        // The lookup must return this very row. Had two rows the same command, the second would
        // find the first and fail here.
        EXPECT_EQ(findMethod(combineMethods(), row.command), &row);
        const DialogMethodRow* dialog = findDialogMethod(dialogMethods(), row.command);
        ASSERT_NE(dialog, nullptr) << "every method has its half in the option dialog";
        EXPECT_TRUE(dialog->suffixLabel);
        ASSERT_TRUE(dialog->suffix);
        CombineOptions options;
        // The options are as constructed, without setDefaultOptions, so the initial field value
        // and the default in the method's row must agree.
        EXPECT_EQ(std::string(dialog->suffix(options)->data()), row.defaultSuffix);
        // A row without a flag has nothing the user could tick, which makes it the method that
        // runs when no flag is 'Y'.
        if (!dialog->flag) ++defaults;
        if (dialog->flag) {
            // A method with a flag needs both: one to ask for it, the other to clear it where the
            // method is not offered.
            EXPECT_TRUE(dialog->addItems && dialog->withdraw);
        }
        if (row.naming == NamingEachSource) {
            EXPECT_TRUE(row.passedOverText && row.noOutputText);
        }
    }
    EXPECT_EQ(defaults, 1) << "one method runs when none is chosen";
}

}  // namespace
