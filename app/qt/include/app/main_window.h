#pragma once
// The main window: the menu "gmenu" whose actions and their keys run the model's commands, the
// trace view and the status bar. The next command a step asks for goes to the window's own queue
// and runs after the current command has returned, inside a nested modal loop too.

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appmodel/application.h"
#include "appmodel/dialog_runner.h"
#include "appmodel/shell_state.h"
#include "appmodel/view_content.h"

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

// Where the help window opens: the contents of the program's own help document.
inline constexpr char kHelpDocument[] = "qrc:/help/sweepmix.html";

class MainWindow : public QMainWindow, private ShellServices {
  public:
    // quit ends the program's loop with an exit code; runDialog runs parameter dialogs.
    MainWindow(ShellState& shell, DialogRunner runDialog, std::function<void(int)> quit);
    ~MainWindow() override;

    // The creation sequence, in its order; arguments are the command-line names.
    void startUp(const std::vector<std::string>& arguments);

    // Runs a command now, or after the current one returns.
    void perform(Command command);
    void queue(Command command);

    WindowHandle handle() const { return handle_; }
    // The menu item of a command, which carries the command's keys too.
    QAction* action(Command command) const;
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
    void buildViewMenu(QMenu* view);
    void fillChannelMenu();
    void showChannel(const std::string& name);
    // Does what a command's step asks of the window and queues its next command.
    void apply(const Step& step);

    // What the model asks of the window while a command runs.
    int runDialog(WindowHandle owner, DialogSpec& spec) override;
    void setMainWindowShown(bool shown) override;
    void showAbout(WindowHandle owner) override;
    // The view follows the selection, its sweep lists and the last output.
    void refreshView(bool force) override;

    ShellState& shell_;
    DialogRunner runDialog_;
    std::function<void(int)> quit_;
    WindowHandle handle_;
    Application app_;
    std::map<Command, QAction*> actions_;
    TraceView* view_ = nullptr;
    QAction* storedCountsItem_ = nullptr;
    QMenu* channelMenu_ = nullptr;
    QLabel* outputsLabel_ = nullptr;  // under the readout, which covers it while shown
    ViewChoice viewChoice_;
};
