// The option dialog for a two-file selection, as a picture: offscreen in every run, and on a
// real X display when the run has one (the paramdlg_qt_screenshot_xvfb test under Xvfb).

#include <QGuiApplication>
#include <QTabBar>
#include <filesystem>

#include "appmodel/option_table.h"
#include "dialog_driver.h"
#include "platform/headless.h"
#include "testsupport/scratch.h"

using namespace dialogtest;

namespace {

// Builds one single-channel selection entry, so "cell1" with 12 sweeps gets the path
// "/data/cell1.abf" and the sweep list "1..12". It only fills in the struct and creates nothing on
// disk; snprintf keeps the list text within its fixed array.
SelectedFile source(const char* baseName, int32_t sweeps) {
    SelectedFile file;
    file.path = std::string("/data/") + baseName + ".abf";
    file.baseName = baseName;
    file.channelCount = 1;
    file.sweepTotal = sweeps;
    std::snprintf(file.sweepList.data(), file.sweepList.size(), "1..%d", sweeps);
    return file;
}

TEST(OptionDialogScreenshot, TwoFileSelectionWithThreeTabs) {
    // The platform name also goes into the picture's file name, so an offscreen run and an xcb run
    // into the same directory do not overwrite each other.
    const QString platformName = QGuiApplication::platformName();
    if (platformName != "offscreen" && platformName != "xcb") {
        GTEST_SKIP() << "no screenshot on the " << platformName.toStdString() << " platform";
    }
    PrivateTempDir tempDir;
    HeadlessPlatform platform;
    PlatformScope scope(platform);
    // The options refer to this local array, so it has to stay alive until the dialog has
    // finished.
    SelectedFile files[2] = {source("cell1", 12), source("cell2", 20)};
    CombineOptions options;
    options.fileCount = 2;
    options.files = files;
    OptionTable table;
    // The option dialog as the program presets it, at the default font size.
    DialogSpec spec;
    spec.fontName = "comic sans ms";
    spec.caption = "SweepMix";
    spec.fontSize = 13;
    spec.left = 70;
    spec.top = 10;
    // Scaled by font size and cut to whole units: 13 / 13.1 * 240 is 238.2 and gives 238, and the
    // height of 258.0 gives 258.
    spec.width = static_cast<int32_t>(13 / 13.1 * 240);
    spec.height = static_cast<int32_t>(13 / 13.1 * 260);
    spec.hasGoButton = 1;
    spec.goEndsDialog = 1;
    spec.onGo = [](WindowHandle) { return 0; };
    spec.hasOpenButton = 1;
    spec.openEndsDialog = 1;
    spec.onOpen = [](WindowHandle) { return 0; };
    spec.mainWindowMode = 'N';
    buildOptionTable(spec, options, table);
    // Entry 0 of pageSizes is the number of pages. The loop below counts on three, so a different
    // table stops the test before a dialog opens.
    ASSERT_EQ(table.pageSizes[0], 3u);

    const std::string dir = SWEEPMIX_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    std::vector<std::string> saved;
    // A failed ASSERT_ inside this lambda returns from the lambda only, not from the test body.
    runDialog(spec, [&](DialogSpec& s) {
        QTabBar* tabs = s.windows->tabBar;
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 3);
        for (int page = 0; page < 3; ++page) {
            tabs->setCurrentIndex(page);
            settle();
            // Checked before the picture is taken, so that a file named for a page cannot show
            // another one.
            ASSERT_EQ(s.currentPage, page);
            // Page numbers in file names start at 1: index 0 on the offscreen platform gives
            // "option-dialog-offscreen-page1.png".
            const std::string path = dir + "/option-dialog-" + platformName.toStdString() +
                                     "-page" + std::to_string(page + 1) + ".png";
            ASSERT_TRUE(s.windows->dialog->grab().save(QString::fromStdString(path)));
            saved.push_back(path);
        }
        tabs->setCurrentIndex(0);
        // Exit takes the accepting path, which sets exitCode to 0 as long as no Go or Open request
        // is pending; the check after runDialog relies on that.
        click(s, IdExit);
    });
    EXPECT_EQ(spec.exitCode, 0);
    for (const std::string& path : saved) std::printf("screenshot: %s\n", path.c_str());
}

// A single page with a choice group: the preferences dialog's table.
TEST(OptionDialogScreenshot, SinglePageWithChoiceGroup) {
    const QString platformName = QGuiApplication::platformName();
    if (platformName != "offscreen" && platformName != "xcb") {
        GTEST_SKIP() << "no screenshot on the " << platformName.toStdString() << " platform";
    }
    PrivateTempDir tempDir;
    HeadlessPlatform platform;
    PlatformScope scope(platform);
    // The items below point straight at these variables, so they must outlive runDialog.
    int32_t messages = 0, status = 1, size = 13;
    char mode = 'H';
    char font[kTextValueSize] = "comic sans ms";
    DialogItem items[5];
    items[0] = {&messages, nullptr, KindSwitch, "Annoying Error Messages?"};
    items[1] = {&status, nullptr, KindSwitch, "Status upon completion?"};
    // The letters line up with the options after the colon: 'H' is the second letter, so the
    // preset choice is the second option, HideInEdit.
    items[2] = {&mode, "OHN", KindChoice, "MainWindow:On,HideInEdit,None"};
    items[3] = {font, nullptr, KindText, "Dialog Font"};
    items[4] = {&size, nullptr, KindInteger, "Dialog Font Size"};
    // The page count comes first, then the number of items on each page: one page with five items.
    uint32_t sizes[2] = {1, 5};
    DialogSpec spec;
    spec.caption = "SweepMix Preferences";
    spec.fontName = "comic sans ms";
    spec.fontSize = 13;
    spec.left = 70;
    spec.top = 10;
    spec.width = 180;
    // The controls take 5 to 50 percent of the width and the labels 52 to 95, which leaves a gap
    // of 2 between the columns and 5 at the right edge.
    spec.controlLeftPercent = 5;
    spec.controlWidthPercent = 45;
    spec.labelLeftPercent = 52;
    spec.labelWidthPercent = 43;
    // With this at 0, dialogCommand ignores IdRead and IdSave.
    spec.filesEnabled = 0;
    spec.items = items;
    spec.pageSizes = sizes;

    const std::string dir = SWEEPMIX_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/preferences-" + platformName.toStdString() + ".png";
    runDialog(spec, [&](DialogSpec& s) {
        // EXPECT_ rather than ASSERT_: the click that closes the dialog must still happen when the
        // picture cannot be saved.
        EXPECT_TRUE(s.windows->dialog->grab().save(QString::fromStdString(path)));
        click(s, IdOk);
    });
    std::printf("screenshot: %s\n", path.c_str());
}

}  // namespace
