#pragma once
// The main window: the menu and keys of the model's menu table run its commands, the central area
// shows the model's traces, the status bar what the pointer reads there, else the model's line
// about the last outputs. The next command a step
// asks for is posted to the window and runs after the current one has returned, inside a nested
// modal loop too.

#include <windows.h>

#include <string>
#include <vector>

#include "appmodel/application.h"
#include "appmodel/shell_state.h"
#include "appmodel/view_content.h"
#include "trace_area.h"

// The message that carries a queued command (wParam) to the main window.
inline constexpr UINT kRunCommandMessage = WM_APP + 1;

// The first size at 96 dots per inch, as on Linux.
inline constexpr int kMainWindowWidth = 700;
inline constexpr int kMainWindowHeight = 500;

// The name of the help text resource.
inline constexpr char kHelpDocument[] = "SWEEPMIX_HELP";

class MainWindow : private ShellServices {
  public:
    explicit MainWindow(ShellState& shell);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window, hidden; false when the system refuses.
    bool create(HINSTANCE instance);
    // The creation sequence, in its order; arguments are the command-line names.
    void startUp(const std::vector<std::string>& arguments);
    // The message loop, until the program ends; returns the exit status.
    int run();

  private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void perform(Command command);
    void queue(Command command);
    // Does what a command's step asks of the window and queues its next command.
    void apply(const Step& step);
    void layout();
    RECT traceArea() const;
    int dpi() const;
    // The View menu's items: Stored counts and the Channel popup's k-th item.
    void viewItem(UINT id);
    void showStatus();
    void pointerAt(int x, int y);

    int runDialog(WindowHandle owner, DialogSpec& spec) override;
    void setMainWindowShown(bool shown) override;
    void showAbout(WindowHandle owner) override;
    void refreshView(bool force) override;

    ShellState& shell_;
    HWND window_ = nullptr;
    HWND status_ = nullptr;
    HACCEL keys_ = nullptr;
    WindowHandle handle_;
    Application app_;
    TraceArea traces_;
    ViewChoice viewChoice_;
    std::vector<std::string> channelNames_;  // as the Channel popup last offered them
    std::string readout_;                    // what the pointer reads; empty: none
    bool trackingPointer_ = false;
    bool settling_ = false;  // a resize under way: the traces are drawn once it settles
    bool goShownEnabled_ = false;
    bool ended_ = false;
};
