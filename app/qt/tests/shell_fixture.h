#pragma once
// A main window on the offscreen platform with scripted services, a scripted option dialog and
// the settings directory and home redirected into a scratch directory.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "platform/headless.h"
#include "platform/native_windows.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/read_sweeps.h"
#include "testsupport/scratch.h"

// Scripted services that also show titles on the real widgets they are given.
class ShellPlatform : public HeadlessPlatform {
  public:
    ShellPlatform() {
        setFailureHandler([](const std::string& message) { ADD_FAILURE() << message; });
    }
    void setWindowText(WindowHandle window, std::string_view text) override {
        if (auto* widget = static_cast<QWidget*>(nativeWindow(window)))
            widget->setWindowTitle(QString::fromStdString(std::string(text)));
        else
            HeadlessPlatform::setWindowText(window, text);
    }
    std::string windowText(WindowHandle window) const override {
        if (auto* widget = static_cast<QWidget*>(nativeWindow(window)))
            return widget->windowTitle().toStdString();
        return HeadlessPlatform::windowText(window);
    }
};

// What the option dialog saw each time it ran, and what the script made of it.
struct DialogRun {
    std::string caption;
    uint32_t pages = 0;
    bool mainWindowVisible = false;
    int32_t exitCodeAtStart = 0;
};

// Sets an environment variable for the scope.
class EnvironmentScope {
  public:
    EnvironmentScope(const char* name, const std::string& value);
    ~EnvironmentScope();

  private:
    std::string name_;
    std::unique_ptr<std::string> previous_;
};

class ShellTest : public testing::Test {
  protected:
    ShellTest();
    ~ShellTest() override;

    // The next option dialog run: what it does to the values, and how it ends.
    void answerDialog(int32_t exitCode, std::function<void(DialogSpec&)> edit = {});
    void startUp(std::vector<std::string> arguments = {});
    // Runs posted commands until none is left (bounded, so that a chain that never ends fails).
    void drain();

    std::string settingsFile() const;
    std::string settingsText() const;
    void writeSettingsText(const std::string& text) const;
    std::string readKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> messageTexts() const;
    // The item of the option table with this label.
    DialogItem* item(const std::string& label);

    testsupport::ScratchDir scratch_;
    EnvironmentScope home_;
    EnvironmentScope config_;
    ShellPlatform ui_;
    PlatformScope scope_;
    ShellState shell_;
    std::vector<int> quits_;
    std::deque<std::pair<int32_t, std::function<void(DialogSpec&)>>> dialogScript_;
    std::vector<DialogRun> dialogRuns_;
    std::vector<std::string> preferencesRuns_;
    std::unique_ptr<MainWindow> window_;
};

// A recording whose sweep s (from 1) holds f * 1000 + s * 10 + j.
testsupport::AbfFixture recording(int f, int sweeps, int samplesPerSweep = 4);
// Every sweep of a file, read through the library.
using testsupport::readSweeps;
