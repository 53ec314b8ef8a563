/*
 * Builds, before each test, a dialog description whose items point straight at the test's own
 * variables, so results can be read there once the dialog has closed. SetUp fills the items and
 * then hands them to the spec with the page table and font; a test may still change the spec
 * before it calls runDialog. TearDown fails the test if the platform has unused script left or the
 * spec still refers to windows.
 */
#pragma once
// A three-page item table over variables of the test, with the headless services installed.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialog_driver.h"
#include "paramdlg/dialog_spec.h"
#include "platform/headless.h"
#include "testsupport/scratch.h"

struct TestValues {
    int32_t count = 7;
    float gain = 1.25f;
    float scale = 1.0f;
    char sweeps[kTextValueSize] = "1..5";
    int32_t plain = 3;
    char mode = 'H';
    char flag = 'N';
    int32_t toggle = 0;
    char suffix[16] = "-avg";
};

// Item indexes of the table: plain numbers, added to control ids.
constexpr int ItemCount = 0;
constexpr int ItemGain = 1;
constexpr int ItemScale = 2;
constexpr int ItemSweeps = 3;
constexpr int ItemPlain = 4;
constexpr int ItemMode = 5;
constexpr int ItemFlag = 6;
constexpr int ItemToggle = 7;
constexpr int ItemSuffix = 8;
constexpr int kTestItems = 9;

class DialogTest : public testing::Test {
  protected:
    void SetUp() override {
        auto item = [](void* value, uint32_t flags, const char* label, double lo = 0,
                       double hi = 0) {
            DialogItem it;
            it.value = value;
            it.flags = flags;
            it.label = label;
            it.minimum = lo;
            it.maximum = hi;
            return it;
        };
        items[ItemCount] = item(&values.count, KindInteger | FlagRange, "Count", 1, 20);
        items[ItemGain] = item(&values.gain, KindReal, "Gain");
        items[ItemScale] = item(&values.scale, KindReal | FlagRange, "Scale", 0.5, 2);
        items[ItemSweeps] = item(values.sweeps, KindText | FlagRange, "Sweeps", 1, 12);
        items[ItemPlain] = item(&values.plain, KindInteger, "Plain");
        items[ItemMode] = item(&values.mode, KindChoice, "MainWindow:On,HideInEdit,None");
        // Letters pair with the names after the colon by position: the starting value 'H' is the
        // second letter, so it stands for HideInEdit.
        items[ItemMode].choices = "OHN";
        items[ItemFlag] = item(&values.flag, KindYesNo, "Flag it?");
        items[ItemToggle] = item(&values.toggle, KindSwitch, "Toggle");
        items[ItemSuffix] = item(values.suffix, KindText, "Suffix");
        // The item holds a bare pointer, so the 16 bytes of this buffer must be stated separately.
        items[ItemSuffix].valueSize = sizeof values.suffix;
        spec.items = items;
        spec.pageSizes = pageSizes;
        spec.pageNames = pageNames;
        spec.caption = "Test Dialog";
        spec.fontName = "comic sans ms";
        spec.fontSize = 13;
        spec.showErrorMessages = 1;
    }

    void TearDown() override {
        EXPECT_EQ(platform.unusedScript(), "");
        EXPECT_EQ(spec.windows, nullptr);
        EXPECT_FALSE(spec.dialogWindow);
    }

    // Declared first, so it is destroyed last, after the spec and the platform.
    dialogtest::PrivateTempDir tempDir;  // checked for backup files when the test ends
    HeadlessPlatform platform;
    PlatformScope scope{platform};
    TestValues values;
    DialogItem items[kTestItems];
    // The first entry is the page count, the others are items per page: 5 + 3 + 1 = kTestItems.
    uint32_t pageSizes[4] = {3, 5, 3, 1};
    const char* pageNames[3] = {"Numbers", "Choices", "Suffix"};
    DialogSpec spec;
};
