#pragma once
// A backend for tests: shows nothing, records everything, and answers from a script.
// Boxes with only an OK button answer themselves; Yes/No boxes and file dialogs take the next
// scripted answer. Meeting one with no answer left, or with an answer that does not fit, calls
// the failure handler, which by default throws std::logic_error naming the dialog, so the test
// fails at once instead of waiting for a user.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

struct OpenDialogRecord {
    OpenFileRequest request;
    FileChoiceOutcome outcome;
};

struct SaveDialogRecord {
    SaveFileRequest request;
    FileChoiceOutcome outcome;
};

struct ProgressRecord {
    std::string text;
    std::int64_t total = 0;
    std::int64_t position = 0;  // sum of the advances
    bool ended = false;
};

class WindowTitles;

class HeadlessPlatform : public Platform {
  public:
    HeadlessPlatform();
    ~HeadlessPlatform() override;

    // Script.
    void answerNextMessage(MessageButton button);
    void chooseNextOpen(std::string fullPath);
    void chooseNextOpen(std::string directory, std::vector<std::string> names);
    void cancelNextOpen();
    void overflowNextOpen();  // the dialog reports that its result did not fit
    void chooseNextSave(std::string fullPath);
    void cancelNextSave();
    // The user cancels the next progress once it has advanced this far.
    void cancelProgressAt(std::int64_t position);
    void setFailureHandler(std::function<void(const std::string&)> handler);
    // What is scripted but was not asked for; empty when the script was used up.
    std::string unusedScript() const;

    // Records.
    const std::vector<MessageBoxRequest>& messages() const { return messages_; }
    const std::vector<OpenDialogRecord>& openDialogs() const { return openDialogs_; }
    const std::vector<SaveDialogRecord>& saveDialogs() const { return saveDialogs_; }
    const std::vector<std::string>& helpDocuments() const { return helpDocuments_; }
    const std::vector<ProgressRecord>& progress() const { return progress_; }
    int beeps() const { return beeps_; }

    MessageButton messageBox(const MessageBoxRequest& request) override;
    void beep() override;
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
    bool progressCancelled() override;

  private:
    void fail(const std::string& message);

    std::deque<MessageButton> answers_;
    std::deque<FileChoice> openScript_;
    std::deque<FileChoice> saveScript_;
    std::function<void(const std::string&)> onFailure_;

    std::vector<MessageBoxRequest> messages_;
    std::vector<OpenDialogRecord> openDialogs_;
    std::vector<SaveDialogRecord> saveDialogs_;
    std::vector<std::string> helpDocuments_;
    std::vector<ProgressRecord> progress_;
    int beeps_ = 0;
    std::int64_t cancelAt_ = -1;  // none scripted
    std::unique_ptr<WindowTitles> windows_;
};
