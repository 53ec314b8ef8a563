// The engine as the shell drives it: Open through the file dialog, the option table edited
// through its items, Go, and the written file read back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "appmodel/go.h"
#include "appmodel/selection.h"
#include "platform/headless.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/read_sweeps.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::readSweeps;

constexpr int kSamples = 4;

// Sweep s (from 1) of file f holds f * 1000 + s * 10 + j.
AbfFixture source(int f, int sweeps) {
    std::vector<int16_t> samples;
    for (int s = 1; s <= sweeps; ++s)
        for (int j = 0; j < kSamples; ++j)
            samples.push_back(static_cast<int16_t>(f * 1000 + s * 10 + j));
    return AbfFixture().sweeps(sweeps).samplesPerSweep(kSamples).samples(samples);
}

class EndToEnd : public testing::Test {
  protected:
    EndToEnd() : scope_(ui_) {
        app_.mainWindow = ui_.createTopWindow("");
        state_.dataDirectory = dir_.path();
        initOpenDialog(state_, app_.mainWindow);
        refreshOptions(state_);
    }

    // The item of the option table with this label, as the dialog would edit it.
    DialogItem& item(const std::string& label) {
        uint32_t count = 0;
        for (uint32_t p = 1; p <= state_.optionDialog.pageSizes[0]; ++p)
            count += state_.optionDialog.pageSizes[p];
        for (uint32_t i = 0; i < count; ++i)
            if (label == state_.optionDialog.items[i].label) return state_.optionDialog.items[i];
        ADD_FAILURE() << "no item " << label;
        static DialogItem none;
        return none;
    }
    void tick(const std::string& label) { *static_cast<char*>(item(label).value) = 'Y'; }
    void type(const std::string& label, const char* text) {
        std::strcpy(static_cast<char*>(item(label).value), text);
    }

    // Open as the shell runs it: the boxes it leaves are shown.
    int open() {
        const SelectionResult opened = openSources(app_, state_, app_.mainWindow);
        showNotices(opened.notices);
        return opened.status;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const auto& m : ui_.messages()) texts.push_back(m.text);
        return texts;
    }

    HeadlessPlatform ui_;
    PlatformScope scope_;
    testsupport::ScratchDir dir_;
    AppState app_;
    CombineState state_;
};

TEST_F(EndToEnd, PickTwoFilesAverageThemAndAskBeforeOverwriting) {
    source(1, 3).writeTo(dir_.file("a.abf"));
    source(2, 3).writeTo(dir_.file("b.abf"));
    const auto aBytes = testsupport::readFileBytes(dir_.file("a.abf"));
    const auto bBytes = testsupport::readFileBytes(dir_.file("b.abf"));

    ui_.chooseNextOpen(dir_.path(), {"a.abf", "b.abf"});
    ASSERT_EQ(open(), 0);
    ASSERT_EQ(state_.optionDialog.pageSizes[0], 3u);
    tick("Average across files?");
    type("b", "3,2,1");
    EXPECT_EQ(runPlan(state_, planCombine(state_), app_.mainWindow).outcome, RunWritten);
    EXPECT_EQ(messages(), std::vector<std::string>{});

    // Sweep k is the mean of sweep k of a and sweep 4 - k of b, truncated toward zero.
    std::vector<std::vector<int16_t>> expected;
    for (int k = 1; k <= 3; ++k) {
        expected.emplace_back();
        for (int j = 0; j < kSamples; ++j)
            expected.back().push_back(
                static_cast<int16_t>((1000 + k * 10 + j + 2000 + (4 - k) * 10 + j) / 2));
    }
    EXPECT_EQ(readSweeps(dir_.file("a-averaged.abf")), expected);
    const auto output = testsupport::readFileBytes(dir_.file("a-averaged.abf"));

    // Go again: the output exists; No and a cancelled save dialog leave it as it was.
    ui_.answerNextMessage(ButtonNo);
    ui_.cancelNextSave();
    EXPECT_EQ(runPlan(state_, planCombine(state_), app_.mainWindow).outcome, RunOutputDeclined);
    EXPECT_EQ(messages(), std::vector<std::string>{"Do you wish to overwrite this file?"});
    EXPECT_EQ(testsupport::readFileBytes(dir_.file("a-averaged.abf")), output);

    // Two methods ticked: refused, nothing new written.
    tick("Subtract two files?");
    EXPECT_EQ(runPlan(state_, planCombine(state_), app_.mainWindow).outcome, RunRefused);
    EXPECT_EQ(messages().back(), "Conflicting combine methods. More than 1 method checked.");

    EXPECT_EQ(testsupport::regularFilesIn(dir_.path()),
              (std::vector<std::string>{"a-averaged.abf", "a.abf", "b.abf"}));
    EXPECT_EQ(testsupport::readFileBytes(dir_.file("a.abf")), aBytes);
    EXPECT_EQ(testsupport::readFileBytes(dir_.file("b.abf")), bBytes);
    EXPECT_EQ(testsupport::regularFilesIn(testsupport::tempDirectory()),
              std::vector<std::string>{});
    EXPECT_EQ(ui_.unusedScript(), "");
}

TEST_F(EndToEnd, AfterARefusedSelectionGoDoesNothing) {
    source(1, 2).writeTo(dir_.file("a.abf"));
    AbfFixture().floatData().writeTo(dir_.file("f.abf"));
    ui_.chooseNextOpen(dir_.path(), {"a.abf", "f.abf"});
    EXPECT_EQ(open(), -1);
    EXPECT_EQ(runPlan(state_, planCombine(state_), app_.mainWindow).outcome, RunNothing);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Data format does not match.", "Files not compatible."}));
    EXPECT_EQ(testsupport::regularFilesIn(dir_.path()),
              (std::vector<std::string>{"a.abf", "f.abf"}));
}

}  // namespace
