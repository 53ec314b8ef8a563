// The main window on a 1280x1000 screen at scale factors 1, 1.5 and 2: its first size keeps the
// whole window, status bar included, on the screen, and the view draws in device pixels with the
// traces unbroken, again when the window goes to a screen of another ratio. The scale and the
// screens are fixed when the application starts, so each case runs in a child process of this
// test program.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/trace_view.h"
#include "shell_fixture.h"

namespace {

constexpr char kChildVariable[] = "SWEEPMIX_TEST_SCALED_SCREEN";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1000;

int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

QRect globalRect(const QWidget& widget) {
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// A slow sine: one period over 20000 samples, each sweep reduced to column ranges.
void writeSlowSine(const std::string& path) {
    constexpr int kSamples = 20'000;
    std::vector<std::int16_t> samples(kSamples);
    for (int i = 0; i < kSamples; ++i)
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(6000 * std::sin(2 * M_PI * i / kSamples)));
    testsupport::AbfFixture().samplesPerSweep(kSamples).samples(samples).writeTo(path);
}

// The first band's sweep in the view's picture: every device column across the plot is inked and
// joins the one before it.
void expectUnbrokenTrace(const TraceView& view, double ratio) {
    ASSERT_FALSE(view.results().empty());
    const BandResult& band = view.results()[0];
    ASSERT_EQ(band.error, BandErrorNone) << band.errorText;
    const QImage& image = view.image();
    ASSERT_EQ(image.devicePixelRatio(), ratio);
    const QRgb colour = sweepColour(0).rgb();
    const int left = static_cast<int>(std::ceil(band.plotArea.left() * ratio));
    const int right = static_cast<int>(std::floor((band.plotArea.right() + 1) * ratio)) - 1;
    int previousLow = 0, previousHigh = image.height();
    for (int x = left + 1; x < right - 1; ++x) {
        int low = image.height(), high = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) != colour) continue;
            low = std::min(low, y);
            high = std::max(high, y);
        }
        ASSERT_LE(low, high) << "no trace in device column " << x;
        ASSERT_TRUE(low <= previousHigh + 1 && high >= previousLow - 1)
            << "the trace breaks at device column " << x;
        previousLow = low;
        previousHigh = high;
    }
}

// Whether the view has drawn its bands at its size and this ratio.
bool drawnAt(const TraceView& view, double ratio) {
    return QTest::qWaitFor(
        [&] {
            return !view.results().empty() && view.image().devicePixelRatio() == ratio &&
                   view.image().size() == view.size() * ratio;
        },
        5000);
}

class ScaledScreen : public ShellTest {
  protected:
    // Mode On, a slow sine selected through File, Open.
    void openSine() {
        writeSettingsText("[General]\nMainWindow=O\n");
        writeSlowSine(scratch_.file("sine.abf"));
        startUp();
        ui_.chooseNextOpen(scratch_.file("sine.abf"));
        window_->action(CommandOpen)->trigger();
        drain();
    }
};

// Runs only as the child of the test below, on the screen and at the scale that test gives it.
TEST_F(ScaledScreen, ChildWindowFitsAndTracesJoin) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by FitsAndDrawsAtEveryScale";
    const QScreen* screen = window_->screen();
    ASSERT_NE(screen, nullptr);
    const double ratio = screen->devicePixelRatio();
    // Logical pixels are whole: at 1.5 the screen is 853x667 of them.
    ASSERT_NEAR(screen->geometry().width() * ratio, kScreenWidth, ratio);
    ASSERT_NEAR(screen->geometry().height() * ratio, kScreenHeight, ratio);

    openSine();
    ASSERT_TRUE(window_->isVisible());

    const QRect available = screen->availableGeometry();
    EXPECT_TRUE(available.contains(window_->frameGeometry()))
        << "window " << window_->frameGeometry().width() << "x" << window_->frameGeometry().height()
        << " on a free area of " << available.width() << "x" << available.height();
    ASSERT_TRUE(window_->statusBar()->isVisible());
    EXPECT_TRUE(available.contains(globalRect(*window_->statusBar())));

    // The view's picture has a pixel for each device pixel, and the sine in it is unbroken.
    TraceView& view = *window_->traceView();
    ASSERT_TRUE(drawnAt(view, ratio));
    expectUnbrokenTrace(view, ratio);
}

// Runs only as a child of the test below: a screen of ratio 1 beside one of ratio 2.
TEST_F(ScaledScreen, ChildViewDrawsAgainOnAScreenOfAnotherRatio) {
    if (!std::getenv(kChildVariable)) GTEST_SKIP() << "run by FitsAndDrawsAtEveryScale";
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    openSine();
    TraceView& view = *window_->traceView();
    ASSERT_TRUE(drawnAt(view, 1));
    ASSERT_NE(window_->windowHandle(), nullptr);
    window_->windowHandle()->setScreen(screens[1]);
    ASSERT_TRUE(drawnAt(view, 2));
    expectUnbrokenTrace(view, 2);
}

TEST(ScaledScreenParent, FitsAndDrawsAtEveryScale) {
    if (std::getenv(kChildVariable)) GTEST_SKIP() << "the child runs only its own test";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    testsupport::ScratchDir scratch;
    auto screen = [](const char* name, int x, double ratio) {
        return std::string(R"({"name": ")") + name + R"(", "x": )" + std::to_string(x) +
               R"(, "y": 0, "width": )" + std::to_string(kScreenWidth) + R"(, "height": )" +
               std::to_string(kScreenHeight) + R"(, "dpr": )" + std::to_string(ratio) + "}";
    };
    const std::string one = scratch.file("one.json"), two = scratch.file("two.json");
    std::ofstream(one) << R"({"screens": [)" << screen("one", 0, 1) << "]}\n";
    std::ofstream(two) << R"({"screens": [)" << screen("one", 0, 1) << ", "
                       << screen("two", kScreenWidth, 2) << "]}\n";
    struct Run {
        const std::string& screens;
        const char* scale;
        const char* test;
    };
    const Run runs[] = {
        {one, "1", "ChildWindowFitsAndTracesJoin"},
        {one, "1.5", "ChildWindowFitsAndTracesJoin"},
        {one, "2", "ChildWindowFitsAndTracesJoin"},
        {two, "1", "ChildViewDrawsAgainOnAScreenOfAnotherRatio"},
    };
    int k = 0;
    for (const Run& r : runs) {
        const std::string name = std::string("ScaledScreen.") + r.test;
        SCOPED_TRACE(name + " at QT_SCALE_FACTOR=" + r.scale);
        const std::string log = scratch.file("log-" + std::to_string(k++));
        const std::string command =
            "env -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING "
            "-u QT_SCALE_FACTOR_ROUNDING_POLICY "
            "QT_QPA_PLATFORM='offscreen:configfile=" +
            r.screens + "' QT_SCALE_FACTOR=" + r.scale + " " + kChildVariable + "=1 '" + self +
            "' --gtest_filter=" + name + " > '" + log + "' 2>&1";
        EXPECT_EQ(run(command), 0) << fileText(log);
        EXPECT_NE(fileText(log).find("[       OK ] " + name), std::string::npos) << fileText(log);
    }
}

// 700 by 500 wherever that fits with a frame around it; elsewhere smaller, with room left for a
// title bar, and never so small that the window is useless.
TEST(FirstWindowSize, ShrinksOnlyWhereTheScreenIsTooSmall) {
    const QSize full(kMainWindowWidth, kMainWindowHeight);
    const QRect screens[] = {
        QRect(0, 0, 1280, 1000), QRect(0, 0, 853, 666),   // 1280x1000 at scale 1 and 1.5
        QRect(0, 0, 640, 500),   QRect(0, 24, 640, 476),  // at scale 2, the second with a panel
        QRect(0, 0, 720, 540),   QRect(0, 0, 100, 80),
    };
    for (const QRect& available : screens) {
        const QSize size = firstWindowSize(available);
        SCOPED_TRACE(std::to_string(available.width()) + "x" + std::to_string(available.height()) +
                     " gives " + std::to_string(size.width()) + "x" +
                     std::to_string(size.height()));
        if (available.width() >= full.width() + 60 && available.height() >= full.height() + 60) {
            EXPECT_EQ(size, full);
        } else if (available.width() >= 2 * kMinFirstWindowSide) {
            EXPECT_LE(size.width(), available.width() - 8);
            EXPECT_LE(size.height(), available.height() - 40);
            EXPECT_TRUE(size.width() >= std::min(full.width(), available.width() - 60) &&
                        size.height() >= std::min(full.height(), available.height() - 60))
                << "shrunk more than a frame needs";
        } else {
            EXPECT_EQ(size, QSize(kMinFirstWindowSide, kMinFirstWindowSide));
        }
    }
}

}  // namespace
