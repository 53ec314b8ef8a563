#pragma once
// The services of the desktop program on Win32. A box or file dialog owned by a window is owned
// by the HWND registered for that handle (registerNativeWindow); top-level windows made here are
// registered the same way.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

struct HWND__;
using HWND = HWND__*;

class Win32Platform : public Platform {
  public:
    Win32Platform();
    ~Win32Platform() override;

    MessageButton messageBox(const MessageBoxRequest& request) override;
    void beep() override;
    FileChoice chooseFilesToOpen(const OpenFileRequest& request) override;
    FileChoice chooseFileToSave(const SaveFileRequest& request) override;
    WindowHandle createTopWindow(std::string_view title) override;
    void destroyWindow(WindowHandle window) override;
    void setWindowText(WindowHandle window, std::string_view text) override;
    std::string windowText(WindowHandle window) const override;
    // The document names a text resource of the program (RCDATA, UTF-8); its first line is
    // the window's title. Escape and the close box hide the window.
    void showHelp(std::string_view document) override;
    // A window with the text, a bar and Cancel, shown once a run has taken a moment; while it
    // runs the other windows are disabled and the system's messages are handled, the program's
    // own (WM_APP and above) wait for the run to end.
    void progressBegin(std::int64_t total, std::string_view text) override;
    void progressAdvance(std::int64_t steps) override;
    void progressEnd() override;
    // Its Cancel button, Escape and its close box.
    bool progressCancelled() override;

    // The help window and the progress window, or nullptr.
    HWND helpWindow() const;
    HWND progressWindow() const;

  private:
    struct Progress;

    std::map<std::uint32_t, HWND> ownWindows_;
    HWND help_ = nullptr;
    std::unique_ptr<Progress> progress_;
};

// The filter list as the common dialogs take it: description, NUL, pattern, NUL, ..., NUL.
std::wstring win32FilterList(const std::vector<FileFilter>& filters);

// What an open or save dialog returned in its buffer: a directory and names after it, each
// ended by a NUL (several names), or one full path whose name starts at nameOffset.
FileChoice fileChoiceFromBuffer(std::wstring_view buffer, unsigned nameOffset);

// The help document as the window shows it: CR LF line ends, as the edit control wants.
std::wstring helpWindowText(std::string_view utf8);
