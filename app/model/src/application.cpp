/*
 * Carries out the shell's commands as a chain: startUp, and then perform for each command, do one
 * piece of work and return a Step that may name the next command or end the program. startUp has
 * to run first, because it stores the window, presets the option dialog and loads the settings the
 * commands rely on. The dialog's Go button and the Go command both lead to runGo, which keeps the
 * written files together with the selection they came from. After an edit or a command-line run,
 * the window mode decides whether the main window is shown, the dialog opens again or the program
 * leaves.
 */
#include "appmodel/application.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "appmodel/completion.h"
#include "appmodel/go.h"
#include "appmodel/messages.h"
#include "appmodel/preferences.h"
#include "appmodel/selection.h"
#include "appmodel/settings.h"
#include "paramdlg/field_values.h"
#include "paramdlg/parameter_files.h"
#include "platform/paths.h"
#include "platform/places.h"

namespace {

// Option dialog outcomes the chain looks at.
constexpr int32_t kEndedByGo = -1;
constexpr int32_t kEndedByOpen = -2;
constexpr int32_t kCancelled = 1;

// Cuts text that does not fit and always terminates it: ten characters into a buffer of eight
// leave seven and the terminator. The buffer must hold at least one character, since size() - 1
// would wrap around for an empty span.
void copyText(std::span<char> buffer, std::string_view text) {
    const std::size_t n = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = '\0';
}

// Looks for the extension anywhere in the name, in all lower or all upper case.
bool namesAbfFile(const std::string& name) {
    return name.find(".abf") != std::string::npos || name.find(".ABF") != std::string::npos;
}

// A command-line name is taken relative to the current directory.
std::string absoluteName(const std::string& name) {
    if (isAbsolutePath(name)) return name;
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    // If the current directory cannot be read, the name goes on as it was given.
    return error ? name : joinPath(current, name);
}

}  // namespace

// The shell record cannot be copied, so shell_ refers to the caller's own and that record must
// outlive this object.
Application::Application(ShellState& shell, ShellServices& services, std::string helpDocument)
    : shell_(shell), services_(services), helpDocument_(std::move(helpDocument)) {}

// Gives the dialog its starting values and its button handlers. The handlers capture this, so the
// dialog must not run once the Application is gone.
void Application::presetOptionDialog() {
    DialogSpec& dialog = shell_.optionDialog();
    dialog.currentPage = 0;
    // Points at the buffer itself, so a font name stored there later, by the preferences dialog
    // for example, needs no second assignment.
    dialog.fontName = shell_.fontNameBuffer.data();
    dialog.caption = kProductTitle;
    dialog.fontSize = kDefaultFontSize;
    dialog.left = 70;
    dialog.top = 10;
    dialog.width = 600;
    dialog.hasGoButton = 1;
    dialog.onGo = [this](WindowHandle owner) {
        runGo(owner);
        return 0;
    };
    dialog.goEndsDialog = 1;
    dialog.hasOpenButton = 1;
    dialog.onOpen = [this](WindowHandle owner) {
        const SelectionResult opened = openSources(shell_.app, shell_.combine, owner);
        showNotices(opened.notices);
        return opened.status;
    };
    dialog.openEndsDialog = 1;
    dialog.onPrefs = [this](WindowHandle owner) {
        return editPreferences(shell_, owner, [this](WindowHandle o, DialogSpec& spec) {
            return services_.runDialog(o, spec);
        });
    };
    // Help and About from the dialog itself: in mode None there is no menu to reach them.
    dialog.onHelp = [this](WindowHandle) {
        showHelp(helpDocument_);
        return 0;
    };
    dialog.onAbout = [this](WindowHandle owner) {
        services_.showAbout(owner);
        return 0;
    };
    dialog.mainWindowMode = kModeNone;
    dialog.statusOnCompletion = 1;  // what a settings file without the key means
    dialog.fileExtension = {'s', 'm', 'x', '\0'};
    dialog.fileTypeName = {};
    copyText(dialog.fileTypeName, kProgramName);
    // The string is filled before its c_str() is taken. Assigning another directory later can move
    // the text, and the dialog's pointer would then have to be set again.
    shell_.parameterDirectory = defaultParameterDirectory();
    dialog.parameterDirectory = shell_.parameterDirectory.c_str();
}

// The order matters: the default font name and the dialog presets go in before the settings are
// loaded, or they would overwrite what the load stored.
Step Application::startUp(WindowHandle window, const std::vector<std::string>& arguments) {
    window_ = window;
    shell_.app.mainWindow = window;
    setDefaultOptions(shell_.combine.options);
    showNotices(refreshOptions(shell_.combine));
    copyText(shell_.fontNameBuffer, kDefaultFontName);
    presetOptionDialog();
    loadSettingsAtStartup(shell_);
    initOpenDialog(shell_.combine, window);
    prepareParameterFiles(window, shell_.optionDialog());
    services_.refreshView(false);
    Step step;
    // Without arguments, mode On shows the main window; the other modes have no window up yet, so
    // they go straight to Open.
    if (arguments.empty()) {
        if (shell_.mode() == kModeOn)
            services_.setMainWindowShown(true);
        else
            step.next = CommandOpen;
    } else {
        step = commandLine(arguments);
    }
    // Comes after commandLine, which puts the first argument in fileTitle or clears it again.
    setWindowTitle(window, shell_.app.fileTitle);
    return step;
}

// Runs one command and hands back what should follow instead of calling the next command itself,
// so Open, Edit and Go can follow one another without nesting.
Step Application::perform(Command command) {
    Step step;
    switch (command) {
        case CommandOpen:
            step = open();
            break;
        case CommandExit:
            step = leave();
            break;
        case CommandEdit:
            step = edit();
            break;
        case CommandGo:
            step = go();
            break;
        case CommandRead:
            readParameterFile(window_, shell_.optionDialog());
            step.focus = true;
            break;
        case CommandSave:
            saveParameterFile(window_, shell_.optionDialog());
            step.focus = true;
            break;
        case CommandPreferences:
            editPreferences(shell_, window_, [this](WindowHandle owner, DialogSpec& spec) {
                return services_.runDialog(owner, spec);
            });
            step.focus = true;
            break;
        case CommandHelp:
            showHelp(helpDocument_);
            break;
        case CommandAbout:
            services_.showAbout(window_);
            break;
        case CommandGoNamedFiles:
            step = goNamedFiles();
            break;
    }
    // Open, the option dialog and a parameter file may all change the selection or its lists.
    services_.refreshView(false);
    return step;
}

// Drops the outputs once the selection differs from the one they were made from, in paths or in
// order. If a Go over a and b wrote c, opening a and d makes this return an empty list.
const std::vector<std::string>& Application::outputs() {
    if (shell_.combine.sourcePaths != outputsSelection_) {
        outputs_.clear();
        outputsSelection_.clear();
    }
    return outputs_;
}

Step Application::open() {
    showNotices(openSources(shell_.app, shell_.combine, window_).notices);
    // Goes by the selection, not by the status of the Open; nothing here turns Go off again.
    if (!shell_.combine.sourcePaths.empty()) goEnabled_ = true;
    Step step;
    if (shell_.mode() != kModeOn) step.next = CommandEdit;
    return step;
}

Step Application::edit() {
    DialogSpec& dialog = shell_.optionDialog();
    // In modes HideInEdit and None the main window is out of sight while the dialog runs.
    if (shell_.mode() != kModeOn) services_.setMainWindowShown(false);
    services_.runDialog(window_, dialog);
    // Go and Open are tested before the mode, so ending the dialog with either continues the chain
    // even in mode None, where other endings leave the program.
    if (dialog.goEndsDialog && dialog.exitCode == kEndedByGo) return {.next = CommandGo};
    if (dialog.openEndsDialog && dialog.exitCode == kEndedByOpen) return {.next = CommandOpen};
    // The mode is read afresh because the dialog's Preferences button can change it meanwhile. In
    // HideInEdit only a cancel, exit code 1, leaves the program; other endings bring the main
    // window back.
    if (shell_.mode() == kModeNone ||
        (shell_.mode() == kModeHideInEdit && dialog.exitCode == kCancelled))
        return leave();
    services_.refreshView(false);  // before show, so a hidden window draws once, with the lists
    services_.setMainWindowShown(true);
    Step step;
    step.focus = true;
    return step;
}

void Application::runGo(WindowHandle owner) {
    const CombineResult result = runPlan(shell_.combine, planCombine(shell_.combine), owner);
    const bool cancelled = result.outcome == RunCancelled;
    // A run that wrote nothing leaves no word of an earlier one.
    outputsStatus_ = cancelled ? "Go cancelled." : "";
    // Returns before outputs_ is touched, so files from an earlier Go over the same selection stay
    // listed.
    if (result.written.empty()) {
        services_.refreshView(false);
        return;
    }
    const std::vector<WrittenOutput> written = describeOutputs(result);
    outputsStatus_ = completionStatus(written);
    // A run cancelled after its first file reads, for example, "Wrote a.abf (3 sweeps). Go
    // cancelled."
    if (cancelled) outputsStatus_ += " Go cancelled.";
    if (shell_.optionDialog().statusOnCompletion)
        messageBox(owner, completionText(written), kProgramName, IconInformation, ButtonsOk);
    outputs_ = result.written;
    // Remembered so that outputs() can tell when the files no longer belong to the selection.
    outputsSelection_ = shell_.combine.sourcePaths;
    services_.refreshView(true);
}

Step Application::go() {
    DialogSpec& dialog = shell_.optionDialog();
    runGo(window_);
    // The exit code is still -1 when edit() led here, and the user then returns to the dialog.
    // Resetting it to 0 keeps a later Go from the menu from opening the dialog as well.
    if (dialog.goEndsDialog && dialog.exitCode == kEndedByGo) {
        dialog.exitCode = 0;
        return {.next = CommandEdit};
    }
    return {};
}

// The first argument alone decides whether the names are taken. The run is left to a following
// command, so startUp can set the title first.
Step Application::commandLine(const std::vector<std::string>& arguments) {
    copyText(shell_.app.fileTitle, arguments.front());
    if (namesAbfFile(arguments.front())) {
        namedFiles_ = arguments;
        return {.next = CommandGoNamedFiles};
    }
    shell_.app.fileTitle[0] = '\0';
    messageBox(kNoWindow, arguments.front(), kNotAbfCaption, IconNone, ButtonsOk);
    // Nothing runs, but the program never sits without a window.
    return carryOn();
}

Step Application::goNamedFiles() {
    // Takes the names out of the member, so a repeated command finds none and does nothing.
    const std::vector<std::string> names = std::exchange(namedFiles_, {});
    if (names.empty()) return {};
    CombineState& combine = shell_.combine;
    combine.sourcePaths.clear();
    combine.sources.clear();
    bool accepted = true;
    if (exceedsSourceLimit(names.size())) {
        showError("too many selected files");
        accepted = false;
    } else {
        for (const std::string& name : names) combine.sourcePaths.push_back(absoluteName(name));
        // The first file's folder stands for the whole selection; front() is valid because an
        // empty list returned earlier.
        combine.dataDirectory = std::string(directoryPart(combine.sourcePaths.front()));
        const SelectionResult checked = checkSelection(combine);
        showNotices(checked.notices);
        // Status 1 is the only one that lets the run go ahead.
        accepted = checked.status == 1;
    }
    if (accepted) {
        showNotices(refreshOptions(combine));
        // The method page exists only now that files are chosen; its saved answers apply.
        if (pageCount(shell_.optionDialog()) > 1 && pathExists(shell_.settingsPath))
            readPageParameters(kParameterSection, shell_.optionDialog(), shell_.settingsPath, 0);
        goEnabled_ = true;
        // Called for its run alone: the step it returns is dropped, as carryOn() picks what
        // follows.
        go();
    } else {
        // A refused selection is released and its title cleared, so no file name stays behind for
        // files that are not selected.
        showNotices(releaseSelection(combine));
        shell_.app.fileTitle[0] = '\0';
        setWindowTitle(window_, "");
    }
    services_.refreshView(false);
    return carryOn();
}

Step Application::carryOn() {
    if (shell_.mode() == kModeOn) {
        services_.setMainWindowShown(true);
        return {};
    }
    return {.next = CommandEdit};
}

// The settings are written before the step that ends the program is returned.
Step Application::leave() {
    writeExitSettings(shell_);
    Step step;
    step.end = true;
    return step;
}
