// The trace view of the main window: a band per selected file, the output below them, redrawn
// when the selection, a sweep list, the output or the size changes.

#include "app/trace_view.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "appmodel/view_content.h"
#include "shell_fixture.h"
#include "testsupport/abf_fixture.h"

namespace {

using testing::HasSubstr;

// Keeps the order of the bands, so a test can check the stacking and the texts in one comparison.
std::vector<std::string> labels(const TraceView& view) {
    std::vector<std::string> out;
    for (const TraceBand& band : view.content().bands) out.push_back(band.label);
    return out;
}

// The view waits for a resize to settle before it draws; this waits for that drawing.
bool drawnAtSize(const TraceView& view) {
    // Runs the event loop while it polls, which lets the delayed drawing happen. It returns false
    // after five seconds, so callers assert on it before they look at the results.
    return QTest::qWaitFor([&] { return view.image().size() == view.size(); }, 5000);
}

class View : public ShellTest {
  protected:
    // Mode On, two recordings of three sweeps selected through File, Open.
    void openTwoFiles() {
        // Mode On keeps Open from leading into the option dialog, so no dialog answer has to be
        // scripted.
        writeSettingsText("[General]\nMainWindow=O\n");
        recording(1, 3, 200).writeTo(scratch_.file("a.abf"));
        recording(2, 3, 200).writeTo(scratch_.file("b.abf"));
        startUp();
        // The first argument is the folder and the list holds the names chosen in it, in the order
        // the bands are expected.
        ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
        window_->action(CommandOpen)->trigger();
        drain();
    }
    TraceView& view() { return *window_->traceView(); }
};

TEST_F(View, ShowsEachSelectedFileAndAfterGoTheOutput) {
    writeSettingsText("[General]\nMainWindow=O\n");
    startUp();
    ASSERT_TRUE(view().isVisible());
    // Without a selection the view still paints an image that carries a hint, and it has no band
    // results.
    EXPECT_EQ(view().content().hint, kNoSelectionHint);
    EXPECT_TRUE(view().results().empty());
    EXPECT_FALSE(view().image().isNull());

    recording(1, 3, 200).writeTo(scratch_.file("a.abf"));
    recording(2, 3, 200).writeTo(scratch_.file("b.abf"));
    ui_.chooseNextOpen(scratch_.path(), {"a.abf", "b.abf"});
    window_->action(CommandOpen)->trigger();
    drain();
    // A fresh selection gets the full range of the file as its sweep list, here 1..3.
    EXPECT_THAT(labels(view()), testing::ElementsAre("a.abf: sweeps 1..3", "b.abf: sweeps 1..3"));
    ASSERT_EQ(view().results().size(), 2u);
    for (const BandResult& band : view().results()) {
        EXPECT_EQ(band.error, BandErrorNone) << band.errorText;
        EXPECT_EQ(band.sweepsDrawn, 3u);
    }

    *static_cast<char*>(item("Average across files?")->value) = 'Y';
    // The answer above was stored straight in the field's value, with no dialog run in between. Go
    // picks it up from there.
    window_->action(CommandGo)->trigger();
    drain();
    // The output takes the name of the first source plus the suffix: a.abf with -averaged gives
    // a-averaged.abf.
    ASSERT_TRUE(std::filesystem::exists(scratch_.file("a-averaged.abf")));
    ASSERT_EQ(view().content().bands.size(), 3u);
    EXPECT_EQ(view().content().bands[2].path, scratch_.file("a-averaged.abf"));
    EXPECT_EQ(view().content().bands[2].label, "Output: a-averaged.abf");
    ASSERT_EQ(view().results().size(), 3u);
    EXPECT_EQ(view().results()[2].error, BandErrorNone) << view().results()[2].errorText;
    EXPECT_EQ(view().results()[2].sweepsDrawn, 3u);
    // The bands stack top to bottom, the output last.
    EXPECT_LT(view().results()[1].plotArea.bottom(), view().results()[2].plotArea.top());

    // A new selection drops the output of the old one.
    ui_.chooseNextOpen(scratch_.file("b.abf"));
    window_->action(CommandOpen)->trigger();
    drain();
    // The source paths now differ from those the output was made from, and that is what makes
    // refreshView() forget it.
    EXPECT_THAT(labels(view()), testing::ElementsAre("b.abf: sweeps 1..3"));
}

TEST_F(View, AResizeRedrawsAndAnUnreadableOutputIsDrawnAsText) {
    openTwoFiles();
    window_->action(CommandGo)->trigger();  // concatenates
    drain();
    ASSERT_EQ(view().results().size(), 3u);
    ASSERT_EQ(view().results()[2].error, BandErrorNone);
    // A copy, because the redraw below changes the results it is compared with.
    const PixelRect before = view().results()[2].plotArea;

    // Cut behind the program's back: the next drawing finds a file it cannot read.
    std::filesystem::resize_file(scratch_.file("a-combined.abf"), 100);
    window_->resize(window_->width() + 200, window_->height() + 150);
    // The old results stay in place until the delayed drawing is done, so checking them sooner
    // would test the previous picture.
    ASSERT_TRUE(drawnAtSize(view()));
    ASSERT_EQ(view().results().size(), 3u);
    // An error belongs to one band: the sources are still drawn while the cut output turns into
    // text.
    EXPECT_EQ(view().results()[0].error, BandErrorNone);
    EXPECT_GT(view().results()[0].plotArea.width(), before.width());
    EXPECT_EQ(view().results()[2].error, BandErrorFile);
    EXPECT_FALSE(view().results()[2].errorText.empty());
}

TEST_F(View, InHideInEditTheViewDrawsWhenTheWindowComesBackAfterOk) {
    writeSettingsText("[General]\nMainWindow=H\n");
    recording(1, 3, 200).writeTo(scratch_.file("a.abf"));
    startUp();
    ui_.chooseNextOpen(scratch_.file("a.abf"));
    // Starts as true so that the test also fails if the dialog callback is never run.
    bool drawnWhileHidden = true;
    // The callback runs between hide() and show(). It first records whether anything was drawn,
    // then changes the sweep list of a.abf as a user would in the dialog.
    answerDialog(0, [&](DialogSpec&) {
        drawnWhileHidden = !view().results().empty();
        std::strcpy(static_cast<char*>(item("a")->value), "2");
    });
    drain();
    ASSERT_EQ(dialogRuns_.size(), 1u);
    EXPECT_FALSE(dialogRuns_[0].mainWindowVisible);
    EXPECT_FALSE(drawnWhileHidden);
    ASSERT_TRUE(view().isVisible());
    ASSERT_EQ(view().results().size(), 1u);
    // One sweep rather than three shows that the drawing used the list as the dialog left it.
    EXPECT_EQ(view().results()[0].sweepsDrawn, 1u);
    EXPECT_EQ(view().image().size(), view().size());
}

// Where a band draws a value at a sample, as it maps them.
QPoint pointOf(const BandResult& r, std::size_t sample, std::size_t span, double value) {
    // The samples are spread evenly over the plot width: sample 50 of 200 lies a quarter of the
    // way across.
    const double x = r.plotArea.left() + static_cast<double>(sample) * r.plotArea.width() / span;
    // Pixel rows grow downwards, so valueHigh lands on the top row and valueLow on the last one,
    // height - 1 below it. The two must differ, or the division has no meaning.
    const double y = r.plotArea.top() +
                     (r.valueHigh - value) / (r.valueHigh - r.valueLow) * (r.plotArea.height() - 1);
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// sendEvent() delivers the move at once and does not take ownership, so the event can live on the
// stack and its effect can be checked on the next line.
void movePointer(QWidget& widget, const QPoint& position) {
    QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(widget.mapToGlobal(position)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Im (pA) on channel 0 and Vm (mV) on channel 1 at 0.5 mV/pA and 0.1 V/mV over 10 V and 32768
// counts; sweep s (from 1) holds counts s * 100 + j on Im and -s on Vm, 200 scans of 100 us.
void writeScaledPair(const std::string& path) {
    // Samples are interleaved by scan, Im before Vm. The largest count is 3 * 100 + 199 = 499,
    // well within 16 bits.
    std::vector<std::int16_t> samples;
    for (int s = 1; s <= 3; ++s) {
        for (int j = 0; j < 200; ++j) {
            samples.push_back(static_cast<std::int16_t>(s * 100 + j));
            samples.push_back(static_cast<std::int16_t>(-s));
        }
    }
    // The interval and the length count single samples, not scans: 50 us times two channels is 100
    // us per scan, and 400 samples are 200 scans. The gains are in volts per unit, so 0.0005 is
    // 0.5 mV/pA, and 0.01 times 10 is 0.1 V/mV.
    testsupport::AbfFixture()
        .channels(2)
        .channelName(0, "Im")
        .channelName(1, "Vm")
        .channelUnit(1, "mV")
        .sampleInterval(50)
        .sweeps(3)
        .samplesPerSweep(400)
        .samples(samples)
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f)
        .gainChain(1, 0.01f, 10.0f)
        .writeTo(path);
}

TEST_F(View, ThePointerReadsTimeAndValueIntoTheStatusBar) {
    writeSettingsText("[General]\nMainWindow=O\n");
    writeScaledPair(scratch_.file("pair.abf"));
    startUp();
    ui_.chooseNextOpen(scratch_.file("pair.abf"));
    window_->action(CommandOpen)->trigger();
    drain();
    window_->resize(800, 500);
    ASSERT_TRUE(drawnAtSize(view()));
    ASSERT_EQ(view().results().size(), 1u);
    // This refers into the view's results, so the checks after the next redraw fetch the band
    // again instead of using it.
    const BandResult& band = view().results()[0];
    ASSERT_EQ(band.error, BandErrorNone) << band.errorText;
    EXPECT_EQ(channelCaption(band), "Im (pA), channel 0 of 2");

    // Sample 50 of sweep 2: 250 counts, 152.587890625 pA, at 5 ms (100 us per scan).
    const QPoint at = pointOf(band, 50, 200, 250 * 10.0 / 32768 / 0.0005);
    // At sample 50 the three sweeps hold 150, 250 and 350 counts, so a point at the height of 250
    // counts lies on sweep 2.
    EXPECT_EQ(view().readoutAt(at), "pair.abf  sweep 2  t = 5.0 ms  Im = 152.6 pA");
    // The same reading must also arrive through the mouse event and the onReadout handler of the
    // window.
    movePointer(view(), at);
    EXPECT_EQ(window_->statusBar()->currentMessage().toStdString(),
              "pair.abf  sweep 2  t = 5.0 ms  Im = 152.6 pA");
    // Off the plot nothing is read, and the status bar is cleared.
    movePointer(view(), qRectOf(band.plotArea).topLeft() - QPoint(5, 5));
    EXPECT_EQ(window_->statusBar()->currentMessage(), QString());

    // View, Stored counts: the same place reads counts.
    window_->storedCountsItem()->trigger();
    drain();
    ASSERT_EQ(view().results().size(), 1u);
    EXPECT_EQ(view().results()[0].channelTitle, "Im (pA, ADC counts)");
    // The axis is now in counts, so the point is computed from 250 itself and not from the 152.6
    // pA used above.
    EXPECT_EQ(view().readoutAt(pointOf(view().results()[0], 50, 200, 250)),
              "pair.abf  sweep 2  t = 5.0 ms  Im = 250 counts");
    // The item is checkable, so a second trigger switches back to scaled units.
    window_->storedCountsItem()->trigger();
    drain();
    EXPECT_EQ(view().results()[0].channelTitle, "Im (pA)");
}

TEST_F(View, TheChannelMenuPicksTheChannelByName) {
    writeSettingsText("[General]\nMainWindow=O\n");
    writeScaledPair(scratch_.file("pair.abf"));
    startUp();
    ui_.chooseNextOpen(scratch_.file("pair.abf"));
    window_->action(CommandOpen)->trigger();
    drain();
    QMenu* menu = window_->channelMenu();
    // The menu is refilled when it is about to show. Nothing opens it in the test, so the signal
    // is emitted by hand.
    emit menu->aboutToShow();
    QStringList items;
    for (QAction* action : menu->actions()) items << action->text();
    EXPECT_EQ(items.join('|').toStdString(), "&First sampled|Im|Vm");
    EXPECT_TRUE(menu->actions()[0]->isChecked());

    // Index 0 is the first-sampled entry, so Vm, the second channel, sits at index 2.
    menu->actions()[2]->trigger();
    drain();
    EXPECT_EQ(window_->viewChoice().channelName, "Vm");
    ASSERT_EQ(view().results().size(), 1u);
    EXPECT_EQ(channelCaption(view().results()[0]), "Vm (mV), channel 1 of 2");
    // Refilling replaces the actions, so they are looked up again by index instead of being kept
    // from before.
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions()[2]->isChecked());

    menu->actions()[0]->trigger();
    drain();
    // The first entry stands for an empty channel name, which leads back to channel 0.
    EXPECT_EQ(view().results()[0].channel, 0);
}

struct ListCase {
    const char* list;
    BandError error;
    uint32_t drawn;
};

class SweepListChange : public View, public testing::WithParamInterface<ListCase> {};

TEST_P(SweepListChange, RedrawsTheBandAndABadListBecomesText) {
    openTwoFiles();
    // Exit code 0 is OK. In mode On that keeps the program running, and the redraw then uses the
    // list written here.
    answerDialog(0, [this](DialogSpec&) {
        std::strcpy(static_cast<char*>(item("a")->value), GetParam().list);
    });
    window_->action(CommandEdit)->trigger();
    drain();
    // The label repeats the list as typed, even one that cannot be used.
    EXPECT_EQ(view().content().bands[0].label, std::string("a.abf: sweeps ") + GetParam().list);
    ASSERT_EQ(view().results().size(), 2u);
    const BandResult& band = view().results()[0];
    EXPECT_EQ(band.error, GetParam().error);
    EXPECT_EQ(band.sweepsDrawn, GetParam().drawn);
    // Text and error code must agree: a message is there exactly when there is an error.
    EXPECT_EQ(band.errorText.empty(), GetParam().error == BandErrorNone);
    // A bad list for a.abf must not disturb the band of b.abf.
    EXPECT_EQ(view().results()[1].sweepsDrawn, 3u);
}

// The list 3,1 picks two sweeps, 7..9 lies outside the three recorded ones, and 1;2 is not in a
// form the list accepts. The last two give the same error and draw nothing.
INSTANTIATE_TEST_SUITE_P(Lists, SweepListChange,
                         testing::Values(ListCase{"3,1", BandErrorNone, 2},
                                         ListCase{"7..9", BandErrorList, 0},
                                         ListCase{"1;2", BandErrorList, 0}));

}  // namespace
