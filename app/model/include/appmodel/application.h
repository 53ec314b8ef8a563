#pragma once
// The desktop program as a model: the start-up sequence, the commands, the Open -> Edit -> Go ->
// Edit chain of the three window modes and what the main window shows. A shell forwards its
// menus and keys as commands and runs the next command a step asks for on its own event loop,
// after the current one has returned:
//
//     Step step = application.perform(CommandOpen);
//     if (step.next) queue([&] { perform(*step.next); });
//     if (step.end) quit(0);

#include <optional>
#include <string>
#include <vector>

#include "appmodel/command.h"
#include "appmodel/shell_state.h"

// The caption of the box that names a command-line argument that is no data file.
inline constexpr char kNotAbfCaption[] = "This is not an ABF File!!";

// What only the shell can do while a command runs.
class ShellServices {
  public:
    virtual ~ShellServices() = default;
    // Runs a parameter dialog modally (the option dialog, the preferences).
    virtual int runDialog(WindowHandle owner, DialogSpec& spec) = 0;
    virtual void setMainWindowShown(bool shown) = 0;
    virtual void showAbout(WindowHandle owner) = 0;
    // The selection, its lists or the outputs changed; force: an output was just written,
    // perhaps under the name it had before.
    virtual void refreshView(bool force) = 0;
};

// What the shell does once a command has returned.
struct Step {
    std::optional<Command> next;  // queued, to run after the current command
    bool focus = false;           // bring the main window forward, if it is shown
    bool end = false;             // the program ends with status 0; the settings are written
    friend bool operator==(const Step&, const Step&) = default;
};

class Application {
  public:
    // helpDocument: the address the help viewer opens.
    Application(ShellState& shell, ShellServices& services, std::string helpDocument);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The creation sequence, in its order, for the window `window`; arguments are the
    // command-line names.
    Step startUp(WindowHandle window, const std::vector<std::string>& arguments);
    Step perform(Command command);

    // Go becomes available once a selection has stood; it stays so.
    bool goEnabled() const { return goEnabled_; }
    // The outputs of the last Go that wrote any, while the selection they came from stands.
    const std::vector<std::string>& outputs();
    // The line about the outputs of the last Go: what it wrote, or that it was cancelled.
    const std::string& outputsStatus() const { return outputsStatus_; }

  private:
    void presetOptionDialog();
    Step open();
    Step edit();
    Step go();
    void runGo(WindowHandle owner);
    Step commandLine(const std::vector<std::string>& arguments);
    Step goNamedFiles();
    Step leave();
    // The window after the chain: shown in mode On, else the dialog again.
    Step carryOn();

    ShellState& shell_;
    ShellServices& services_;
    std::string helpDocument_;
    WindowHandle window_;
    bool goEnabled_ = false;
    std::vector<std::string> namedFiles_;        // from the command line, until Go ran on them
    std::vector<std::string> outputs_;           // written by the last Go that wrote any
    std::vector<std::string> outputsSelection_;  // the selection they were made from
    std::string outputsStatus_;
};
