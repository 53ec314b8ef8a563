/*
 * Checks what the batch backend prints and answers when nobody is there to click. Each test gives
 * it a memory stream as its output and compares the collected text. Messages, yes/no questions,
 * file dialogs and progress are covered in turn.
 */
#include "platform/batch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_dialogs.h"

namespace {

// Collects what the backend prints.
class Output {
  public:
    Output() : file_(::open_memstream(&data_, &size_)) {}
    ~Output() {
        // Closing comes first, because the stream uses the buffer until then; the buffer itself is
        // left for the caller to free.
        std::fclose(file_);
        std::free(data_);
    }
    std::FILE* file() { return file_; }
    std::string text() {
        // The stream brings data_ and size_ up to date only on a flush or close.
        std::fflush(file_);
        return std::string(data_, size_);
    }

  private:
    // These two must stay declared before file_. Members are initialised in this order, so
    // otherwise their defaults would overwrite what open_memstream had stored.
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* file_;
};

TEST(Batch, MessagesAreOneLineEach) {
    // The cases cover a line break inside the text, which becomes a space, one at its end, which
    // is dropped, and an empty caption, which leaves no colon behind.
    struct Case {
        const char* caption;
        const char* text;
        const char* line;
    } cases[] = {
        {"Error", "Different numbers of sweeps.", "Error: Different numbers of sweeps.\n"},
        {"SWEEPMIX", "Files Selection error!\nToo many selected?",
         "SWEEPMIX: Files Selection error! Too many selected?\n"},
        {"Error", "Unknown error number: 1007\r\n", "Error: Unknown error number: 1007\n"},
        {"", "This program requires Windows NT!", "This program requires Windows NT!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Output out;
        BatchPlatform batch({.out = out.file()});
        EXPECT_EQ(batch.messageBox({kNoWindow, c.text, c.caption, IconWarning, ButtonsOk}),
                  ButtonOk);
        EXPECT_EQ(out.text(), c.line);
    }
}

TEST(Batch, QuestionsTakeTheCallersAnswerElseNo) {
    MessageBoxRequest question{kNoWindow, "Do you wish to overwrite this file?",
                               "a-averaged.abf exists!", IconWarning, ButtonsYesNo};
    Output out;
    // Without an answer callback the reply is No, so an unattended run does not overwrite a file.
    // The reply is printed after the question in both cases.
    BatchPlatform cautious({.out = out.file()});
    EXPECT_EQ(cautious.messageBox(question), ButtonNo);
    BatchPlatform bold(
        {.answer = [](const MessageBoxRequest&) { return ButtonYes; }, .out = out.file()});
    EXPECT_EQ(bold.messageBox(question), ButtonYes);
    EXPECT_EQ(out.text(),
              "a-averaged.abf exists!: Do you wish to overwrite this file? No\n"
              "a-averaged.abf exists!: Do you wish to overwrite this file? Yes\n");
}

TEST(Batch, FileDialogsAreNeverShown) {
    Output out;
    BatchPlatform batch({.out = out.file()});
    PlatformScope scope(batch);
    // Starts as a failure, so that None afterwards shows the call has set it: a dialog that is not
    // shown counts as cancelled.
    FileDialogError error = FileDialogErrorFailed;
    EXPECT_EQ(chooseFileToOpen({}, 63, &error), std::nullopt);
    EXPECT_EQ(error, FileDialogErrorNone);
    EXPECT_EQ(chooseSaveName({}, 63, &error), std::nullopt);
    EXPECT_EQ(out.text(), "");
}

TEST(Batch, ProgressIsOneUpdatingLineOnlyWhenAsked) {
    Output quiet;
    BatchPlatform notTerminal({.out = quiet.file()});  // a memory stream is no terminal
    notTerminal.progressBegin(10, "Averaging");
    notTerminal.progressAdvance(10);
    notTerminal.progressEnd();
    EXPECT_EQ(quiet.text(), "");

    Output shown;
    BatchPlatform batch({.out = shown.file(), .progress = ProgressAlways});
    batch.progressBegin(1000, "Averaging");
    for (int i = 0; i < 1000; ++i) batch.progressAdvance(1);
    // Comes while the progress line is still open, so the backend has to make room for it and draw
    // the line again.
    batch.messageBox({kNoWindow, "Halfway.", "Note", IconInformation, ButtonsOk});
    batch.progressEnd();
    std::string text = shown.text();
    // "Note: Halfway." has 14 characters, so the first line break in the output must be the one
    // that ends the message.
    EXPECT_EQ(text.find('\n'),
              text.find("Note: Halfway.\n") + 14);  // the message has a line of its own
    // "\r" returns to the start of the line and "\033[K" clears it. The line break comes only with
    // the end of the progress.
    EXPECT_TRUE(text.ends_with("\r\033[KAveraging 1000/1000 (100%)\n"));
    std::size_t draws = 0;
    for (std::size_t at = text.find('\r'); at != std::string::npos; at = text.find('\r', at + 1))
        ++draws;
    // 1000 steps pass through 100 percentages, and the rest of the limit leaves room for the extra
    // draws around the message and the end.
    EXPECT_LE(draws, 110u);  // redrawn per percent, not per step
}

}  // namespace
