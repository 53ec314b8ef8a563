/*
 * Checks the headless backend that other tests rely on: it answers dialogs from a script, records
 * what the program asked for and fails when the two do not match. The tests mostly call the free
 * functions, which reach the backend through the current PlatformScope. Failures are thrown as
 * logic errors unless a handler is set, so a helper turns them into text to compare.
 */
#include "platform/headless.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/file_dialogs.h"

namespace {

using ::testing::HasSubstr;

// Returns an empty string when nothing was thrown, which then fails the HasSubstr checks.
// Exceptions of other kinds pass through and fail the test.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::logic_error& failure) {
        return failure.what();
    }
    return "";
}

TEST(Headless, RecordsBoxesAndAnswersYesNoFromTheScript) {
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    // Answers are used in the order given, and only by boxes that ask a question. The OK box comes
    // first but takes none, so this No goes to the second box.
    headless.answerNextMessage(ButtonNo);
    headless.answerNextMessage(ButtonYes);
    EXPECT_EQ(messageBox(kNoWindow, "Gone.", "Error", IconWarning, ButtonsOk), ButtonOk);
    EXPECT_EQ(messageBox(WindowHandle{7}, "Again?", "Q", IconWarning, ButtonsYesNo), ButtonNo);
    EXPECT_EQ(messageBox(kNoWindow, "Again?", "Q", IconWarning, ButtonsYesNo), ButtonYes);
    ASSERT_EQ(headless.messages().size(), 3u);
    const MessageBoxRequest& second = headless.messages()[1];
    EXPECT_EQ(second.owner, WindowHandle{7});
    EXPECT_EQ(second.text, "Again?");
    EXPECT_EQ(second.caption, "Q");
    EXPECT_EQ(second.icon, IconWarning);
    EXPECT_EQ(second.buttons, ButtonsYesNo);
    // Empty once both answers have been used.
    EXPECT_EQ(headless.unusedScript(), "");
}

TEST(Headless, UnscriptedOrMismatchedDialogsFailLoudly) {
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    FileDialogError error;
    EXPECT_THAT(failureOf([] {
                    messageBox(kNoWindow, "Overwrite?", "a.abf exists!", IconWarning, ButtonsYesNo);
                }),
                HasSubstr("caption \"a.abf exists!\", text \"Overwrite?\""));
    // OK is not a button of a yes/no box, so the script itself is at fault and the message differs
    // from that of a missing answer.
    headless.answerNextMessage(ButtonOk);
    EXPECT_THAT(failureOf([] { messageBox(kNoWindow, "Sure?", "Q", IconWarning, ButtonsYesNo); }),
                HasSubstr("does not fit"));
    EXPECT_THAT(failureOf([&] {
                    OpenFileRequest request;
                    request.initialDirectory = "/lab";
                    chooseFileToOpen(request, 31, &error);
                }),
                HasSubstr("open-file dialog in \"/lab\""));
    EXPECT_THAT(failureOf([&] { chooseSaveName({}, 31, &error); }), HasSubstr("save-file dialog"));

    std::vector<std::string> failures;
    // With a handler the failure goes there instead of being thrown, so the call returns, and
    // ButtonNone is its result.
    headless.setFailureHandler([&failures](const std::string& m) { failures.push_back(m); });
    EXPECT_EQ(messageBox(kNoWindow, "Sure?", "Q", IconWarning, ButtonsYesNo), ButtonNone);
    EXPECT_EQ(failures.size(), 1u);
}

TEST(Headless, ReportsScriptThatWasNeverUsed) {
    // No scope is needed, as the script is filled but no dialog is opened.
    HeadlessPlatform headless;
    headless.answerNextMessage(ButtonYes);
    headless.chooseNextOpen("/d/a.abf");
    headless.cancelNextSave();
    EXPECT_EQ(headless.unusedScript(),
              "1 message answer(s), 1 open dialog result(s), 1 save dialog result(s)");
}

TEST(Headless, RecordsProgressWindowsAndHelp) {
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    {
        // The block ends the progress through the scope's destructor. The two advances add up to 1
        // + 2 = 3, the full total.
        ProgressScope progress(3, "Averaging");
        progress.advance();
        progress.advance(2);
    }
    ASSERT_EQ(headless.progress().size(), 1u);
    EXPECT_EQ(headless.progress()[0].text, "Averaging");
    EXPECT_EQ(headless.progress()[0].total, 3);
    EXPECT_EQ(headless.progress()[0].position, 3);
    EXPECT_TRUE(headless.progress()[0].ended);
    // The scope above has ended its progress, so there is nothing to advance.
    EXPECT_THAT(failureOf([&] { headless.progressAdvance(1); }), HasSubstr("none running"));
    // Left running on purpose, so that the next begin is refused: progress does not nest.
    headless.progressBegin(1, "outer");
    EXPECT_THAT(failureOf([&] { headless.progressBegin(1, "inner"); }), HasSubstr("still running"));

    WindowHandle window = headless.createTopWindow("first");
    EXPECT_TRUE(window);
    headless.setWindowText(window, "second");
    EXPECT_EQ(headless.windowText(window), "second");
    headless.destroyWindow(window);
    // A destroyed window reads as an empty title and not as an error.
    EXPECT_EQ(headless.windowText(window), "");

    showHelp("MIXGUIDE.HLP");
    beep();
    EXPECT_EQ(headless.helpDocuments(), std::vector<std::string>{"MIXGUIDE.HLP"});
    EXPECT_EQ(headless.beeps(), 1);
}

TEST(Headless, ScopesNestAndRestore) {
    HeadlessPlatform outer, inner;
    PlatformScope outerScope(outer);
    {
        PlatformScope innerScope(inner);
        // Compares addresses, since the point is which object is current. After the block the
        // outer one must be back.
        EXPECT_EQ(&currentPlatform(), &inner);
    }
    EXPECT_EQ(&currentPlatform(), &outer);
}

}  // namespace
