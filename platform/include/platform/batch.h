#pragma once
// A backend for the command line: no windows and no dialogs. Every message box becomes one line
// on the output, "<caption>: <text>" with line breaks turned into blanks; Yes/No questions are
// answered by the caller's function (No without one) and the answer is printed with the
// question; file dialogs are never shown and count as cancelled. Progress is one line that
// updates in place, drawn only when the output is a terminal.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform.h"

enum ProgressDisplay { ProgressWhenTerminal, ProgressAlways, ProgressNever };

struct BatchOptions {
    std::function<MessageButton(const MessageBoxRequest&)> answer = {};
    // The line printed for a box and the answer it got; empty prints nothing. Without it, the
    // "<caption>: <text>" line, a question followed by its answer.
    std::function<std::string(const MessageBoxRequest&, MessageButton)> line = {};
    std::FILE* out = stderr;
    ProgressDisplay progress = ProgressWhenTerminal;
};

class WindowTitles;

class BatchPlatform : public Platform {
  public:
    explicit BatchPlatform(BatchOptions options);
    ~BatchPlatform() override;

    MessageButton messageBox(const MessageBoxRequest& request) override;
    void beep() override {}
    FileChoice chooseFilesToOpen(const OpenFileRequest& request) override;
    FileChoice chooseFileToSave(const SaveFileRequest& request) override;
    WindowHandle createTopWindow(std::string_view title) override;
    void destroyWindow(WindowHandle window) override;
    void setWindowText(WindowHandle window, std::string_view text) override;
    std::string windowText(WindowHandle window) const override;
    void showHelp(std::string_view document) override;
    void progressBegin(std::int64_t total, std::string_view text) override;
    void progressAdvance(std::int64_t steps) override;
    void progressEnd() override;

  private:
    void printLine(const std::string& line);
    void drawProgress();
    void eraseProgress();

    BatchOptions options_;
    bool showProgress_ = false;
    bool progressRunning_ = false;
    bool progressDrawn_ = false;
    std::string progressText_;
    std::int64_t progressTotal_ = 0;
    std::int64_t progressPosition_ = 0;
    int progressPercent_ = -1;
    std::unique_ptr<WindowTitles> windows_;
};

// The one-line form of a message: "<caption>: <text>", or the text alone without a caption,
// with each run of line breaks inside replaced by one blank and trailing ones dropped.
std::string batchMessageLine(std::string_view caption, std::string_view text);
