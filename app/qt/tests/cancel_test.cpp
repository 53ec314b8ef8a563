// Go cancelled from the progress window half way: the engine stops at the next sweep and the
// cancel is no error box.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <filesystem>

#include "appmodel/go.h"
#include "appmodel/selection.h"
#include "platform_qt/qt_platform.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

constexpr int kSweeps = 40;

// The real progress window; its Cancel button is pressed after a given number of sweeps, and
// boxes are only noted.
class CancellingPlatform : public QtPlatform {
  public:
    explicit CancellingPlatform(int cancelAt) : cancelAt_(cancelAt) {}
    void progressAdvance(std::int64_t steps) override {
        QtPlatform::progressAdvance(steps);
        if (++advances == cancelAt_) {
            ASSERT_NE(progressDialog(), nullptr);
            auto* button = progressDialog()->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            button->click();
        }
    }
    MessageButton messageBox(const MessageBoxRequest& request) override {
        boxes.push_back(request.text);
        return ButtonOk;
    }
    int advances = 0;
    std::vector<std::string> boxes;

  private:
    int cancelAt_;
};

TEST(GoCancel, TheRunStopsAtTheNextSweep) {
    testsupport::ScratchDir dir;
    CombineState state;
    for (const char* name : {"a.abf", "b.abf"}) {
        testsupport::AbfFixture().sweeps(kSweeps).samplesPerSweep(64).writeTo(dir.file(name));
        state.sources.emplace_back();
        ASSERT_EQ(describeSource(state.sources.back(), dir.file(name)).status, 1);
    }
    refreshOptions(state);
    state.options.average = 'Y';

    CancellingPlatform platform(kSweeps / 2);
    PlatformScope scope(platform);
    const CombineResult result = runPlan(state, planCombine(state), kNoWindow);

    EXPECT_EQ(platform.advances, kSweeps / 2);  // not one sweep more
    EXPECT_EQ(result.outcome, RunCancelled);
    EXPECT_TRUE(result.written.empty());
    ASSERT_FALSE(result.messages.empty());
    EXPECT_EQ(result.messages.back().kind, MessageNote);
    EXPECT_EQ(result.messages.back().text, "Cancelled.");
    EXPECT_EQ(platform.boxes, std::vector<std::string>{});
    EXPECT_EQ(platform.progressDialog(), nullptr);
    // Nothing of the output is left, under its name or a temporary one.
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
              (std::vector<std::string>{"a.abf", "b.abf"}));
}

}  // namespace

namespace {

// The progress window half way, with its Cancel button, as a picture under
// BUILD_DIR/screenshots (scripts/screenshots.sh runs it on a real display too).
TEST(ProgressScreenshot, HalfWayWithCancel) {
    QtPlatform platform;
    platform.progressBegin(40, "cell1-averaged.abf");
    QProgressDialog* dialog = platform.progressDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    platform.progressAdvance(20);
    dialog->setValue(20);
    QCoreApplication::processEvents();
    const std::string dir = std::string(SWEEPMIX_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(dialog->grab().save(QString::fromStdString(dir + "/sweepmix-progress-cancel.png")));
    platform.progressEnd();
}

}  // namespace
