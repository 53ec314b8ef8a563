/*
 * Stands between the engine and a real backend: requests go through unchanged, and message boxes
 * are also stored with the answer they got. Callers read the log through messages() once the
 * engine has run. The log keeps growing for the life of the object, as nothing here clears it.
 */
#pragma once
// A backend that passes every request on to another and remembers the message boxes, so the
// command line can tell from what the engine showed how a run ended.

#include <string>
#include <vector>

#include "platform/platform.h"

// The answer is stored beside the buttons that were offered, so a reader can tell which choice was
// made from which set.
struct LoggedMessage {
  std::string caption;
  std::string text;
  MessageButtons buttons = ButtonsOk;
  MessageButton answer = ButtonNone;
};

class MessageLog : public Platform {
 public:
  // Only a reference is kept, so the inner backend must outlive this object.
  explicit MessageLog(Platform& inner) : inner_(inner) {}

  const std::vector<LoggedMessage>& messages() const { return messages_; }

  MessageButton messageBox(const MessageBoxRequest& request) override {
    MessageButton answer = inner_.messageBox(request);
    // Stored after the inner call because the answer is known only then; an inner call that throws
    // leaves no entry.
    messages_.push_back({request.caption, request.text, request.buttons, answer});
    return answer;
  }
  void beep() override { inner_.beep(); }
  FileChoice chooseFilesToOpen(const OpenFileRequest& request) override {
    return inner_.chooseFilesToOpen(request);
  }
  FileChoice chooseFileToSave(const SaveFileRequest& request) override {
    return inner_.chooseFileToSave(request);
  }
  WindowHandle createTopWindow(std::string_view title) override {
    return inner_.createTopWindow(title);
  }
  void destroyWindow(WindowHandle window) override { inner_.destroyWindow(window); }
  void setWindowText(WindowHandle window, std::string_view text) override {
    inner_.setWindowText(window, text);
  }
  std::string windowText(WindowHandle window) const override { return inner_.windowText(window); }
  void showHelp(std::string_view document) override { inner_.showHelp(document); }
  void progressBegin(std::int64_t total, std::string_view text) override {
    inner_.progressBegin(total, text);
  }
  void progressAdvance(std::int64_t steps) override { inner_.progressAdvance(steps); }
  void progressEnd() override { inner_.progressEnd(); }

 private:
  Platform& inner_;
  std::vector<LoggedMessage> messages_;
};
