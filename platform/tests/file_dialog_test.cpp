#include <gtest/gtest.h>

#include <functional>
#include <string>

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

TEST_F(FileDialogTest, SeveralFilesUseTheMultiFileLayout) {
    headless.chooseNextOpen("/data", {"a.abf", "b.dat", "c d.abf"});
    ASSERT_EQ(open(multiRequest()), 1);
    const char expected[] = "/data\0a.abf\0b.dat\0c d.abf\0";  // and the literal's own NUL
    EXPECT_EQ(std::string(result, sizeof expected), std::string(expected, sizeof expected));
    EXPECT_STREQ(title, "");
    EXPECT_EQ(offset, 0u);
}

TEST_F(FileDialogTest, ResultMustFitTheBufferWithItsFinalNul) {
    const std::size_t layoutSize = sizeof "/d\0a.abf\0b.abf\0";  // with the literal's NUL
    headless.chooseNextOpen("/d", {"a.abf", "b.abf"});
    EXPECT_EQ(open(multiRequest(), layoutSize), 1);

    headless.chooseNextOpen("/d", {"a.abf", "b.abf"});
    EXPECT_EQ(open(multiRequest(), layoutSize - 1), 0);
    EXPECT_EQ(error, FileDialogErrorBufferTooSmall);
    EXPECT_EQ(result[0], '\0');

    headless.chooseNextOpen("/d/a.abf");
    EXPECT_EQ(open(multiRequest(), 8), 0);
    EXPECT_EQ(error, FileDialogErrorBufferTooSmall);
    headless.chooseNextOpen("/d/a.abf");
    EXPECT_EQ(open(multiRequest(), 9), 1);
}

TEST_F(FileDialogTest, FailuresEmptyTheResultAndSayWhy) {
    struct Case {
        const char* name;
        std::function<void(HeadlessPlatform&)> script;
        bool multiple;
        FileDialogError error;
    } cases[] = {
        {"cancel", [](HeadlessPlatform& h) { h.cancelNextOpen(); }, true, FileDialogErrorNone},
        {"overflow", [](HeadlessPlatform& h) { h.overflowNextOpen(); }, true,
         FileDialogErrorBufferTooSmall},
        {"several without multiple selection",
         [](HeadlessPlatform& h) {
             h.chooseNextOpen("/d", {"a", "b"});
         },
         false, FileDialogErrorFailed},
        {"an empty name",
         [](HeadlessPlatform& h) {
             h.chooseNextOpen("/d", {"a", ""});
         },
         true, FileDialogErrorFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(headless);
        OpenFileRequest request = multiRequest();
        request.multipleSelection = c.multiple;
        error = FileDialogErrorFailed;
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
