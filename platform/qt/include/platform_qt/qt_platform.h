#pragma once
// The services of the desktop program on Qt Widgets. Needs a QApplication. A message box or file
// dialog owned by a window is owned by the QWidget registered for that handle
// (registerNativeWindow); top-level windows made here are registered the same way.

#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/platform.h"

class QProgressDialog;
class QTextBrowser;
class QWidget;

class QtPlatform : public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;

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
    // Its Cancel button, Escape and its close box.
    bool progressCancelled() override;

    // The help window (one for all documents) and the running progress dialog, or nullptr.
    QWidget* helpWindow() const;
    QTextBrowser* helpBrowser() const;
    QProgressDialog* progressDialog() const;

  private:
    struct Progress;

    std::map<std::uint32_t, std::unique_ptr<QWidget>> ownWindows_;
    QPointer<QWidget> helpWindow_;
    QPointer<QTextBrowser> helpBrowser_;
    std::unique_ptr<Progress> progress_;
};

// The filter as Qt's file dialog reads it: "ABF data Files (*.abf *.dat)" from the description
// "ABF data Files (*.abf;*.dat)" or "ABF data Files" and the pattern "*.abf;*.dat".
std::string qtFileFilter(const FileFilter& filter);
