#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/headless.h"

namespace {

class FileDialogTest : public ::testing::Test {
  protected:
    HeadlessPlatform headless;
    PlatformScope scope{headless};
    char result[64];
    char title[16];
    unsigned offset = 999;
    FileDialogError error = FileDialogErrorFailed;

    OpenFileRequest multiRequest() {
        OpenFileRequest request;
        request.multipleSelection = true;
        request.defaultExtension = "abf";
        return request;
    }
    int open(const OpenFileRequest& request, std::size_t resultSize = sizeof result) {
        result[0] = '#';
        return showOpenFileDialog(request, std::span(result, resultSize), title, &offset, &error);
    }
};

TEST_F(FileDialogTest, OneFileGivesThePathTitleAndExtensionOffset) {
    struct Case {
        const char* path;
        const char* title;
        unsigned offset;
    } cases[] = {
        {"/data/cell 3.abf", "cell 3.abf", 13},
        {"/data/a.b.dat", "a.b.dat", 10},
        {"/data.v2/noext", "noext", 14},  // no extension: the terminating NUL, never 0
        {"/x.abf", "x.abf", 3},
        {"/data/a-very-long-title-name.abf", "a-very-long-tit", 29},  // title cut to its buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        headless.chooseNextOpen(c.path);
        ASSERT_EQ(open(multiRequest()), 1);
        EXPECT_STREQ(result, c.path);
        EXPECT_STREQ(title, c.title);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST_F(FileDialogTest, SeveralFilesComeAsTheirDirectoryAndNames) {
    headless.chooseNextOpen("/data", {"a.abf", "b.dat", "c d.abf"});
    const FileChoice choice = chooseFilesToOpen(multiRequest());
    EXPECT_EQ(choice.outcome, ChoiceConfirmed);
    EXPECT_EQ(choice.directory, "/data");
    EXPECT_EQ(choice.names, (std::vector<std::string>{"a.abf", "b.dat", "c d.abf"}));

    // The one-file form takes one file only.
    headless.chooseNextOpen("/data", {"a.abf", "b.dat"});
    EXPECT_EQ(open(multiRequest()), 0);
    EXPECT_EQ(error, FileDialogErrorFailed);
    EXPECT_EQ(result[0], '\0');
}

TEST_F(FileDialogTest, ThePathMustFitTheBufferWithItsNul) {
    headless.chooseNextOpen("/d/a.abf");
    EXPECT_EQ(open(multiRequest(), 8), 0);
    EXPECT_EQ(error, FileDialogErrorFailed);
    EXPECT_EQ(result[0], '\0');
    headless.chooseNextOpen("/d/a.abf");
    EXPECT_EQ(open(multiRequest(), 9), 1);
}

TEST_F(FileDialogTest, FailuresEmptyTheResultAndSayWhy) {
    struct Case {
        const char* name;
        std::function<void(HeadlessPlatform&)> script;
        bool multiple;
        FileChoiceOutcome outcome;
        FileDialogError error;
    } cases[] = {
        {"cancel", [](HeadlessPlatform& h) { h.cancelNextOpen(); }, true, ChoiceCancelled,
         FileDialogErrorNone},
        {"overflow", [](HeadlessPlatform& h) { h.overflowNextOpen(); }, true, ChoiceBufferTooSmall,
         FileDialogErrorFailed},
        {"several without multiple selection",
         [](HeadlessPlatform& h) {
             h.chooseNextOpen("/d", {"a", "b"});
         },
         false, ChoiceFailed, FileDialogErrorFailed},
        {"an empty name",
         [](HeadlessPlatform& h) {
             h.chooseNextOpen("/d", {"a", ""});
         },
         true, ChoiceFailed, FileDialogErrorFailed},
        {"a NUL in a name",
         [](HeadlessPlatform& h) {
             h.chooseNextOpen("/d", {"a", std::string("b\0c", 3)});
         },
         true, ChoiceFailed, FileDialogErrorFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenFileRequest request = multiRequest();
        request.multipleSelection = c.multiple;
        c.script(headless);
        const FileChoice choice = chooseFilesToOpen(request);
        EXPECT_EQ(choice.outcome, c.outcome);
        EXPECT_TRUE(choice.names.empty());

        c.script(headless);
        error = FileDialogErrorNone;
        EXPECT_EQ(open(request), 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(result[0], '\0');
        EXPECT_EQ(title[0], '\0');
    }
}

TEST_F(FileDialogTest, SaveAppendsTheDefaultExtensionOnlyWhenMissing) {
    struct Case {
        const char* chosen;
        const char* saved;
        const char* title;
    } cases[] = {
        {"/p/run1", "/p/run1.smx", "run1.smx"},
        {"/p/run1.txt", "/p/run1.txt", "run1.txt"},
        {"/p.d/run1", "/p.d/run1.smx", "run1.smx"},
    };
    SaveFileRequest request;
    request.defaultExtension = "smx";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        headless.chooseNextSave(c.chosen);
        ASSERT_EQ(showSaveFileDialog(request, result, title, &error), 1);
        EXPECT_STREQ(result, c.saved);
        EXPECT_STREQ(title, c.title);
    }
    headless.cancelNextSave();
    EXPECT_EQ(showSaveFileDialog(request, result, title, &error), 0);
    EXPECT_EQ(error, FileDialogErrorNone);
    EXPECT_STREQ(result, "");
}

}  // namespace
