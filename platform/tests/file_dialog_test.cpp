/*
 * Checks the rules that the file dialog functions apply to a user's choice, with the headless
 * backend standing in for the dialogs. A test first scripts the next result and then makes the
 * call that uses it up. Opening is tested in two forms, one that returns a single path and one
 * that returns a directory with names, and saving adds the default extension.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/headless.h"

namespace {

class FileDialogTest : public ::testing::Test {
  protected:
    HeadlessPlatform headless;
    // Declared after headless, so the scope ends before the platform it refers to is destroyed.
    PlatformScope scope{headless};
    // Starts as a failure, so a test that expects None sees whether the call wrote it.
    FileDialogError error = FileDialogErrorFailed;

    OpenFileRequest multiRequest() {
        OpenFileRequest request;
        request.multipleSelection = true;
        request.defaultExtension = "abf";
        return request;
    }
    std::optional<std::string> open(const OpenFileRequest& request, std::size_t maxLength = 63) {
        return chooseFileToOpen(request, maxLength, &error);
    }
};

TEST_F(FileDialogTest, OneFileGivesItsPath) {
    // The request has the default extension "abf", yet "/data.v2/noext" must come back unchanged:
    // opening does not append it.
    for (const char* path : {"/data/cell 3.abf", "/data/a.b.dat", "/data.v2/noext", "/x.abf"}) {
        SCOPED_TRACE(path);
        headless.chooseNextOpen(path);
        EXPECT_EQ(open(multiRequest()), path);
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
    // Two names are valid for the request, as multiple selection is on, but a single path cannot
    // hold them. It is reported as a failure and not as a cancel.
    EXPECT_EQ(open(multiRequest()), std::nullopt);
    EXPECT_EQ(error, FileDialogErrorFailed);
}

TEST_F(FileDialogTest, ALongerPathThanTheCallerTakesIsAFailedDialog) {
    headless.chooseNextOpen("/d/a.abf");
    // The path has 8 characters, so a limit of 7 refuses it and 8 accepts it. The limit does not
    // count a terminator.
    EXPECT_EQ(open(multiRequest(), 7), std::nullopt);
    EXPECT_EQ(error, FileDialogErrorFailed);
    // The refused call has used up the first result, so it is scripted again.
    headless.chooseNextOpen("/d/a.abf");
    EXPECT_EQ(open(multiRequest(), 8), "/d/a.abf");

    // The default extension counts.
    SaveFileRequest request;
    request.defaultExtension = "smx";
    headless.chooseNextSave("/p/run1");
    // "/p/run1" has 7 characters and ".smx" brings it to 11, so 10 is too short even though the
    // chosen name itself would fit.
    EXPECT_EQ(chooseSaveName(request, 10, &error), std::nullopt);
    EXPECT_EQ(error, FileDialogErrorFailed);
    headless.chooseNextSave("/p/run1");
    EXPECT_EQ(chooseSaveName(request, 11, &error), "/p/run1.smx");
}

TEST_F(FileDialogTest, FailuresGiveNoPathAndSayWhy) {
    struct Case {
        const char* name;
        std::function<void(HeadlessPlatform&)> script;
        bool multiple;
        FileChoiceOutcome outcome;
        // What the single-path form reports. A cancel gives None and the other cases give Failed,
        // while the outcome above also tells a full buffer apart.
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
             // The explicit length is needed, as a string built from the literal alone would end
             // at the NUL.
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
        // Names must not leak out of a failed choice, not even the valid "a" beside a bad one.
        EXPECT_TRUE(choice.names.empty());

        // Scripted a second time, because the call above has used up the first result.
        c.script(headless);
        // Cleared so that a failure code must come from this call.
        error = FileDialogErrorNone;
        EXPECT_EQ(open(request), std::nullopt);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(FileDialogTest, SaveAppendsTheDefaultExtensionOnlyWhenMissing) {
    // The last case has a dot in the directory only, which must not be taken for an extension.
    struct Case {
        const char* chosen;
        const char* saved;
    } cases[] = {
        {"/p/run1", "/p/run1.smx"},
        {"/p/run1.txt", "/p/run1.txt"},
        {"/p.d/run1", "/p.d/run1.smx"},
    };
    SaveFileRequest request;
    request.defaultExtension = "smx";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        headless.chooseNextSave(c.chosen);
        EXPECT_EQ(chooseSaveName(request, 63, &error), c.saved);
    }
    headless.cancelNextSave();
    EXPECT_EQ(chooseSaveName(request, 63, &error), std::nullopt);
    // Without a path, None is what tells a cancel from a failure.
    EXPECT_EQ(error, FileDialogErrorNone);
}

}  // namespace
