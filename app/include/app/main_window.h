#pragma once
// The main window: menu "gmenu", accelerators "gaccel", the start-up sequence, the commands and
// the Edit/Go/Open chain of the three window modes. Commands the chain posts go to the window's
// own queue and run after the current command has returned, inside a nested modal loop too.

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/dialog_runner.h"
#include "app/shell_state.h"
#include "app/view_content.h"

class QAction;
class QLabel;
class QMenu;
class TraceView;

inline constexpr int kMainWindowWidth = 700;
inline constexpr int kMainWindowHeight = 500;
// What a window manager may add around the window (borders, a title bar), kept free on a screen
// too small for the whole window, and the least side the window is given there.
inline constexpr int kWindowFrameWidth = 16;
inline constexpr int kWindowFrameHeight = 48;
inline constexpr int kMinFirstWindowSide = 200;

// The main window's first size in logical pixels: 700 by 500, less where the screen's free area
// (`QScreen::availableGeometry`, which shrinks as the scale factor grows) and its frame need it.
QSize firstWindowSize(const QRect& available);
inline constexpr char kNotAbfCaption[] = "This is not an ABF File!!";

// Where the help window opens: the contents of the program's own help document.
inline constexpr char kHelpDocument[] = "qrc:/help/sweepmix.html";

class MainWindow : public QMainWindow {
  public:
    // quit ends the program's loop with an exit code; runDialog runs parameter dialogs.
    MainWindow(ShellState& shell, DialogRunner runDialog, std::function<void(int)> quit);
    ~MainWindow() override;

    // The creation sequence, in its order; arguments are the command-line names.
    void startUp(const std::vector<std::string>& arguments);

    // Runs a command now, or after the current one returns.
    void command(int id);
    void post(int id);

    WindowHandle handle() const { return handle_; }
    // The menu item of a command, and the accelerator actions of a command.
    QAction* menuItem(int id) const;
    std::vector<QAction*> accelerators(int id) const;
    // The central area: the selected recordings and the last output.
    TraceView* traceView() const { return view_; }
    // View menu: "Stored counts" (checkable) and the Channel menu, which offers, when it opens,
    // the names of the channels the drawn files sample.
    QAction* storedCountsItem() const { return storedCountsItem_; }
    QMenu* channelMenu() const { return channelMenu_; }
    const ViewChoice& viewChoice() const { return viewChoice_; }
    // The status bar's line about the outputs of the last Go that wrote any.
    QString outputsStatus() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void buildAccelerators();
    void fillChannelMenu();
    void showChannel(const std::string& name);
    void presetOptionDialog();
    void enableGo();
    void focusMainWindow();

    void open();
    void edit();
    void go();
    void runGo(WindowHandle owner);
    // The view follows the selection, its sweep lists and the last output; force: an output
    // was just written, perhaps under the name it had before.
    void refreshView(bool force = false);
    void handleCommandLine(const std::vector<std::string>& arguments);
    void goFromCommandLine(const std::vector<std::string>& names);

    ShellState& shell_;
    DialogRunner runDialog_;
    std::function<void(int)> quit_;
    WindowHandle handle_;
    std::map<int, QAction*> menuItems_;
    std::multimap<int, QAction*> accelerators_;
    TraceView* view_ = nullptr;
    QAction* storedCountsItem_ = nullptr;
    QMenu* channelMenu_ = nullptr;
    QLabel* outputsLabel_ = nullptr;  // under the readout, which covers it while shown
    ViewChoice viewChoice_;
    std::vector<std::string> outputs_;           // written by the last Go that wrote any
    std::vector<std::string> outputsSelection_;  // the selection they were made from
};
