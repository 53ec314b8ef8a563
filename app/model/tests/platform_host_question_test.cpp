// The desktop program's answer to the engine's question about an existing output: a Yes/No box
// captioned with the output's name, then the save dialog for another name.

#include <gtest/gtest.h>

#include "appmodel/platform_host.h"
#include "platform/headless.h"

namespace {

TEST(PlatformHost, AsksInABoxThenOffersTheSaveDialog) {
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    PlatformHost host(kNoWindow);
    // Answers are queued before the calls that use them. Each overwrite takes one message answer,
    // No giving false and Yes giving true, and each otherName takes one save answer.
    headless.answerNextMessage(ButtonNo);
    headless.chooseNextSave("/data/other.abf");
    EXPECT_FALSE(host.overwrite("/data/cell-averaged.abf"));
    EXPECT_EQ(host.otherName("/data/cell-averaged.abf"), "/data/other.abf");
    headless.answerNextMessage(ButtonYes);
    EXPECT_TRUE(host.overwrite("/data/cell-averaged.abf"));
    headless.cancelNextSave();
    // A cancelled save dialog comes back as an empty name, which is how a caller tells it from a
    // chosen path.
    EXPECT_EQ(host.otherName("/data/cell-averaged.abf"), "");

    // Two overwrite calls make two boxes, and the Yes and the No run must word them alike. The
    // caption carries only the file name, without "/data/".
    ASSERT_EQ(headless.messages().size(), 2u);
    for (const MessageBoxRequest& box : headless.messages()) {
        EXPECT_EQ(box.text, "Do you wish to overwrite this file?");
        EXPECT_EQ(box.caption, "cell-averaged.abf exists!");
        EXPECT_EQ(box.buttons, ButtonsYesNo);
    }
    ASSERT_EQ(headless.saveDialogs().size(), 2u);
    const SaveFileRequest& r = headless.saveDialogs()[0].request;
    EXPECT_EQ(r.title, "File Already Exists. Save as another file:");
    EXPECT_EQ(r.initialName, "/data/cell-averaged.abf");
    EXPECT_EQ(r.initialDirectory, "/data");
    EXPECT_TRUE(r.overwritePrompt);
    EXPECT_EQ(r.defaultExtension, "abf");
    ASSERT_EQ(r.filters.size(), 1u);
    EXPECT_EQ(r.filters[0].description, "ABF data Files (*.abf;*.dat)");
    EXPECT_EQ(r.filters[0].pattern, "*.abf;*.dat");
    // An empty string means that both message answers and both save answers were consumed, so no
    // expected dialog was skipped.
    EXPECT_EQ(headless.unusedScript(), "");
}

}  // namespace
