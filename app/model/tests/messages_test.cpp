/*
 * Checks the text, caption, icon, buttons and owner of the boxes the model shows, and how they
 * read as lines of batch output. Most tests share a fixture that puts a headless platform in
 * place, which records each box and returns answers queued beforehand; an answer must therefore be
 * queued before the question is asked. The batch test installs its own platform over a memory
 * stream and compares everything written to it.
 */
#include "appmodel/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "appmodel/app_state.h"
#include "appmodel/notice.h"
#include "combine/run_session.h"
#include "platform/batch.h"
#include "platform/headless.h"

namespace {

class MessagesTest : public ::testing::Test {
  protected:
    // Declared before the scope that refers to it, so it is built first and destroyed last.
    HeadlessPlatform headless;
    PlatformScope scope{headless};

    // Needs at least one recorded box, as back() on an empty list is undefined.
    const MessageBoxRequest& lastMessage() { return headless.messages().back(); }
};

TEST_F(MessagesTest, ErrorsAndQuestionsHaveNoOwnerAndAWarningIcon) {
    showError("Files not compatible.");
    headless.answerNextMessage(ButtonNo);
    EXPECT_EQ(askYesNo("Do you wish to overwrite this file?", "a-averaged.abf exists!"), ButtonNo);
    ASSERT_EQ(headless.messages().size(), 2u);
    const MessageBoxRequest& error = headless.messages()[0];
    EXPECT_EQ(error.owner, kNoWindow);
    EXPECT_EQ(error.text, "Files not compatible.");
    EXPECT_EQ(error.caption, "Error");
    EXPECT_EQ(error.icon, IconWarning);
    EXPECT_EQ(error.buttons, ButtonsOk);
    const MessageBoxRequest& question = headless.messages()[1];
    EXPECT_EQ(question.owner, kNoWindow);
    EXPECT_EQ(question.caption, "a-averaged.abf exists!");
    EXPECT_EQ(question.icon, IconWarning);
    EXPECT_EQ(question.buttons, ButtonsYesNo);
}

TEST_F(MessagesTest, WarningsFormatTheNameAndBelongToTheWindow) {
    // An empty name is shown as (untitled), only the first %s is filled in, and %% becomes a
    // single %. Other conversions stay as text: "100%% of %d in %s" with "a" gives "100% of %d in
    // a", so no missing argument is ever read.
    struct Case {
        const char* format;
        const char* name;
        const char* text;
    } cases[] = {
        {"Files Selection error!\nToo many selected?", "",
         "Files Selection error!\nToo many selected?"},
        {"Cannot read %s.", "", "Cannot read (untitled)."},
        {"Cannot read %s.", "a.abf", "Cannot read a.abf."},
        {"%s and %s", "a", "a and %s"},  // one argument only
        {"100%% of %d in %s", "a", "100% of %d in a"},
        {"ends with %", "a", "ends with %"},
    };
    WindowHandle owner = headless.createTopWindow("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        showWarning(owner, c.format, c.name);
        EXPECT_EQ(lastMessage().text, c.text);
        EXPECT_EQ(lastMessage().caption, "SWEEPMIX");
        EXPECT_EQ(lastMessage().owner, owner);
        EXPECT_EQ(lastMessage().icon, IconWarning);
    }
}

TEST_F(MessagesTest, WindowTitleNamesTheFileOrUntitled) {
    AppState app;
    app.mainWindow = headless.createTopWindow("");
    // The title of a new AppState counts as no file, which gives the untitled form.
    setWindowTitle(app.mainWindow, app.fileTitle);
    EXPECT_EQ(headless.windowText(app.mainWindow), "SWEEPMIX - (untitled)");
    setWindowTitle(app.mainWindow, "cell 3.abf");
    EXPECT_EQ(headless.windowText(app.mainWindow), "SWEEPMIX - cell 3.abf");
}

TEST_F(MessagesTest, LibraryErrorsShowTheirMessageWithTheWholeFileName) {
    // 110 characters in all (6 + 100 + 4), which must appear uncut. The cases keep a pointer into
    // this string, so it has to outlive them.
    const std::string longName = "/data/" + std::string(100, 'x') + ".abf";
    struct Case {
        const char* name;
        const char* fileName;
        AbfErrorCode code;
        std::string text;
    } cases[] = {
        {"names the file", "/d/a.abf", kAbfCannotOpenFile, "Cannot open file '/d/a.abf'."},
        {"no file name", "", kAbfCannotOpenFile, "Cannot open file ''."},
        {"long name", longName.c_str(), kAbfCannotOpenFile, "Cannot open file '" + longName + "'."},
        {"no message", "/d/a.abf", 1007, "Unknown error number: 1007\r\n"},
        {"negative code", "/d/a.abf", -5, "Unknown error number: -5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showNotice(errorNotice(libraryErrorText(c.code, c.fileName)));
        EXPECT_EQ(lastMessage().text, c.text);
        EXPECT_EQ(lastMessage().caption, "Error");
        EXPECT_EQ(lastMessage().owner, kNoWindow);
    }
}

TEST(MessagesBatch, UnknownErrorIsOneLineWithoutLineBreaks) {
    char* data = nullptr;
    std::size_t size = 0;
    // The stream sets data and size only when it is flushed or closed, so neither may be read
    // before fclose.
    std::FILE* out = ::open_memstream(&data, &size);
    {
        // The inner block ends the platform and its scope while the stream they write to is still
        // open.
        BatchPlatform batch({.out = out});
        PlatformScope scope(batch);
        showNotice(errorNotice(libraryErrorText(1007, "/d/a.abf")));
        showError("Different numbers of sweeps.");
    }
    std::fclose(out);
    // The break at the end of the unknown error's text does not add an empty line: each box takes
    // one line, its caption in front.
    EXPECT_EQ(std::string(data, size),
              "Error: Unknown error number: 1007\nError: Different numbers of sweeps.\n");
    // The buffer belongs to the caller once the stream is closed, and is freed after the
    // comparison has read it.
    std::free(data);
}

}  // namespace
