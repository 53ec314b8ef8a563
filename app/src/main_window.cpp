/*
 * Runs the program as a chain of numbered commands on one shared shell state, whether they come
 * from the menu, a key or the command line. startUp() sets defaults, loads the settings over them
 * and then shows the window or posts Open. Outside mode On, Open leads to Edit, and the exit code
 * of the option dialog decides whether Go, Open, the main window or the end of the program comes
 * next. Posted steps wait for the event loop, so one finishes before the next begins. The trace
 * view is refreshed after each command, and outputs are shown as long as the selection they came
 * from stands.
 */
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/about.h"
#include "app/help.h"
#include "app/preferences.h"
#include "app/settings.h"
#include "app/trace_view.h"
#include "app/view_content.h"
#include "appcore/messages.h"
#include "appmodel/completion.h"
#include "appmodel/go.h"
#include "appmodel/selection.h"
#include "paramdlg/field_values.h"
#include "paramdlg/parameter_files.h"
#include "paramdlg_qt/menu_text.h"
#include "platform/native_windows.h"
#include "platform/paths.h"
#include "platform/places.h"

namespace {

// Option dialog outcomes the chain looks at.
constexpr int32_t kEndedByGo = -1;
// Negative codes mark a dialog ended by one of its own buttons. edit() handles these before it
// looks at the mode, so they do not end the program.
constexpr int32_t kEndedByOpen = -2;
// This matters in mode HideInEdit, where Cancel quits and OK does not; mode None quits on both.
constexpr int32_t kCancelled = 1;

// Text that does not fit is cut and the result is still terminated: "abcdef" into four bytes
// becomes "abc". The buffer must hold at least one byte, because size() - 1 would wrap round at
// zero.
void copyText(std::span<char> buffer, std::string_view text) {
    const std::size_t n = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = '\0';
}

// The extension may stand anywhere in the name, and just the two spellings .abf and .ABF count.
bool namesAbfFile(const std::string& name) {
    return name.find(".abf") != std::string::npos || name.find(".ABF") != std::string::npos;
}

// A command-line name is taken relative to the current directory.
std::string absoluteName(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    std::error_code error;
    // Asking with an error code keeps a vanished current directory from throwing; the name is then
    // used as given.
    const std::string current = std::filesystem::current_path(error).string();
    return error ? name : joinPath(current, name);
}

}  // namespace

// The preferred size is first cut to the room on the screen and then raised to the minimum. With
// that order the minimum wins on a very small screen.
QSize firstWindowSize(const QRect& available) {
    // resize() sets the size without the window frame, so the frame is taken off the available
    // room first.
    const QSize room = available.size() - QSize(kWindowFrameWidth, kWindowFrameHeight);
    return QSize(kMainWindowWidth, kMainWindowHeight)
        .boundedTo(room)
        .expandedTo(QSize(kMinFirstWindowSide, kMinFirstWindowSide));
}

MainWindow::MainWindow(ShellState& shell, DialogRunner runDialog, std::function<void(int)> quit)
    : shell_(shell), runDialog_(std::move(runDialog)), quit_(std::move(quit)) {
    // Registered as a QWidget pointer, the type that the About handler of the dialog casts it back
    // to.
    handle_ = registerNativeWindow(static_cast<QWidget*>(this));
    const QScreen* where = screen();
    // A window may have no screen yet; the preferred size is then used uncut.
    resize(where ? firstWindowSize(where->availableGeometry())
                 : QSize(kMainWindowWidth, kMainWindowHeight));
    view_ = new TraceView(this);
    setCentralWidget(view_);
    statusBar()->setObjectName("status");
    outputsLabel_ = new QLabel(statusBar());
    outputsLabel_->setObjectName("outputs");
    statusBar()->addWidget(outputsLabel_, 1);
    // A status bar message covers the outputs label while it is shown. Clearing it when the
    // pointer leaves a plot brings the text about the last run back.
    view_->onReadout = [this](const std::string& text) {
        if (text.empty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(QString::fromStdString(text));
    };
    // The view has to exist by now, because filling the channel menu reads its results.
    buildMenu();
    buildAccelerators();
}

MainWindow::~MainWindow() { unregisterNativeWindow(handle_); }

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("gmenu");
    // Takes a plain QWidget so that an item can also sit directly on the menu bar, as Go does. The
    // part of the text after the tab is for display; the working keys are made in
    // buildAccelerators().
    auto item = [this](QWidget* menu, const char* text, int id) {
        auto* action = new QAction(QString::fromUtf8(text), menu);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { command(id); });
        menu->addAction(action);
        // Kept by id so that Go can be enabled later and a key can check the state of its item.
        menuItems_[id] = action;
        return action;
    };
    QMenu* file = bar->addMenu("&File");
    item(file, "&Open...\tCtrl+O", CommandOpen);
    item(file, "E&xit", CommandExit);
    QMenu* parameters = bar->addMenu("Para&meters");
    item(parameters, "&Edit \tAlt+E", CommandEdit);
    parameters->addSeparator();
    item(parameters, "&Read\tAlt+R", CommandRead);
    item(parameters, "&Save\tAlt+S", CommandSave);
    parameters->addSeparator();
    item(parameters, "&Preferences\tAlt+P", CommandPreferences);
    QMenu* view = bar->addMenu("&View");
    storedCountsItem_ = view->addAction("Stored &counts");
    storedCountsItem_->setCheckable(true);
    // This item bypasses command(), so it has to refresh the view itself.
    connect(storedCountsItem_, &QAction::toggled, this, [this](bool on) {
        viewChoice_.storedCounts = on;
        refreshView();
    });
    channelMenu_ = view->addMenu("C&hannel");
    // The names depend on the files drawn at the moment, so the menu is rebuilt each time it is
    // about to open.
    connect(channelMenu_, &QMenu::aboutToShow, this, [this] { fillChannelMenu(); });
    fillChannelMenu();
    item(bar, "&Go", CommandGo);
    QMenu* help = bar->addMenu("&Help");
    item(help, "&Help", CommandHelp);
    item(help, "&About...", CommandAbout);
}

void MainWindow::buildAccelerators() {
    // Read and Save have two keys, so an id can occur twice; that is why accelerators() looks up a
    // range and returns a list.
    static const struct {
        int id;
        QKeyCombination key;
    } kTable[] = {
        {CommandOpen, Qt::CTRL | Qt::Key_O},        {CommandEdit, Qt::ALT | Qt::Key_E},
        {CommandRead, Qt::ALT | Qt::Key_R},         {CommandRead, QKeyCombination(Qt::Key_F8)},
        {CommandSave, Qt::ALT | Qt::Key_S},         {CommandSave, QKeyCombination(Qt::Key_F9)},
        {CommandPreferences, Qt::ALT | Qt::Key_P},  {CommandGo, QKeyCombination(Qt::Key_F10)},
        {CommandHelp, QKeyCombination(Qt::Key_F1)},
    };
    for (const auto& entry : kTable) {
        auto* action = new QAction(this);
        action->setObjectName("gaccel");
        action->setData(entry.id);
        action->setShortcut(QKeySequence(entry.key));
        action->setShortcutContext(Qt::WindowShortcut);
        // The lambda outlives the loop, so it captures a copy of the id and not the table entry.
        const int id = entry.id;
        // A key whose menu item is grayed does nothing, as with the menu.
        connect(action, &QAction::triggered, this, [this, id] {
            if (QAction* item = menuItem(id); !item || item->isEnabled()) command(id);
        });
        // A shortcut works only once its action belongs to a widget, and these actions are in no
        // menu.
        addAction(action);
        accelerators_.emplace(entry.id, action);
    }
}

void MainWindow::fillChannelMenu() {
    // The names the drawn files sample, in the order they first appear, and the one chosen.
    std::vector<std::string> names;
    auto offer = [&names](const std::string& name) {
        // Files often share channel names. The linear search drops repeats and empty names and
        // keeps the order of first appearance.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const BandResult& result : view_->results())
        for (const std::string& name : result.channelNames) offer(name);
    // The chosen name is offered even if no drawn file samples it, so the current choice still
    // appears with its check mark.
    offer(viewChoice_.channelName);

    channelMenu_->clear();
    auto* group = new QActionGroup(channelMenu_);
    auto add = [this, group](const QString& text, const std::string& name) {
        QAction* action = channelMenu_->addAction(text);
        action->setCheckable(true);
        // The first entry has an empty name, so it is checked as long as no channel has been
        // chosen.
        action->setChecked(name == viewChoice_.channelName);
        action->setActionGroup(group);
        // The name is captured by value because the list it comes from ends with this call.
        connect(action, &QAction::triggered, this, [this, name] { showChannel(name); });
    };
    add("&First sampled", {});
    for (const std::string& name : names) {
        QString text = QString::fromStdString(name);
        // A single & would mark the next letter as a menu key. Doubled it shows as itself: A&B is
        // passed as A&&B.
        add(text.replace('&', "&&"), name);
    }
}

void MainWindow::showChannel(const std::string& name) {
    viewChoice_.channelName = name;
    refreshView();
}

// Returns null for an id without a menu item. startUp() and enableGo() use Go unchecked because
// buildMenu() has added it.
QAction* MainWindow::menuItem(int id) const {
    auto it = menuItems_.find(id);
    return it == menuItems_.end() ? nullptr : it->second;
}

std::vector<QAction*> MainWindow::accelerators(int id) const {
    std::vector<QAction*> actions;
    for (auto [it, end] = accelerators_.equal_range(id); it != end; ++it)
        actions.push_back(it->second);
    return actions;
}

// Sets the values that hold where the settings file says nothing, so it must run before the
// settings are loaded.
void MainWindow::presetOptionDialog() {
    DialogSpec& dialog = shell_.optionDialog();
    dialog.currentPage = 0;
    // The dialog keeps a pointer into the shell's buffer, so a font name loaded there later is
    // seen without setting it again.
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
        // The notices are shown here because the dialog gets back only the status.
        showNotices(opened.notices);
        return opened.status;
    };
    dialog.openEndsDialog = 1;
    dialog.onPrefs = [this](WindowHandle owner) {
        return editPreferences(shell_, owner, runDialog_);
    };
    // Help and About from the dialog itself: in mode None there is no menu to reach them.
    dialog.onHelp = [](WindowHandle) {
        showHelp(helpDocumentUrl().toStdString());
        return 0;
    };
    dialog.onAbout = [](WindowHandle owner) {
        runAboutBox(static_cast<QWidget*>(nativeWindow(owner)));
        return 0;
    };
    dialog.mainWindowMode = kModeNone;
    dialog.statusOnCompletion = 1;  // what a settings file without the key means
    dialog.fileExtension = {'s', 'm', 'x', '\0'};
    // Cleared first so that no old characters remain behind the copied name.
    dialog.fileTypeName = {};
    copyText(dialog.fileTypeName, kProgramName);
    shell_.parameterDirectory = defaultParameterDirectory();
    // Points into the string set just above. Giving that string a new value later means setting
    // this pointer again.
    dialog.parameterDirectory = shell_.parameterDirectory.c_str();
}

void MainWindow::startUp(const std::vector<std::string>& arguments) {
    shell_.app.mainWindow = handle_;
    setDefaultOptions(shell_.combine.options);
    showNotices(refreshOptions(shell_.combine));
    // The font buffer is filled before the dialog is pointed at it, and the settings may then
    // replace the name.
    copyText(shell_.fontNameBuffer, kDefaultFontName);
    presetOptionDialog();
    setMenuItemText(menuBar(), CommandAbout, std::string("About ") + kProgramName + "...");
    // Comes after the presets, which it would otherwise lose to, and before the mode is asked for
    // below.
    loadSettingsAtStartup(shell_);
    initOpenDialog(shell_.combine, handle_);
    prepareParameterFiles(handle_, shell_.optionDialog());
    // Go has nothing to work on until files are selected; enableGo() lifts this.
    menuItem(CommandGo)->setEnabled(false);
    refreshView();
    if (arguments.empty()) {
        // In the other modes the window stays hidden, and the open dialog is the first thing the
        // user sees.
        if (shell_.mode() == kModeOn)
            show();
        else
            post(CommandOpen);
    } else {
        handleCommandLine(arguments);
    }
    ::setWindowTitle(handle_, shell_.app.fileTitle);
}

// The command runs from the event loop after the current handler has returned, so Open, Edit and
// Go follow one another instead of nesting. With this window as the context, a pending call is
// dropped if the window is destroyed first.
void MainWindow::post(int id) {
    QMetaObject::invokeMethod(
        this, [this, id] { command(id); }, Qt::QueuedConnection);
}

void MainWindow::command(int id) {
    switch (id) {
        case CommandOpen:
            open();
            break;
        case CommandExit:
            close();
            break;
        case CommandEdit:
            edit();
            break;
        case CommandGo:
            go();
            break;
        case CommandRead:
            readParameterFile(handle_, shell_.optionDialog());
            // The focus is handed back after a dialog, as with Save and Preferences below.
            focusMainWindow();
            break;
        case CommandSave:
            saveParameterFile(handle_, shell_.optionDialog());
            focusMainWindow();
            break;
        case CommandPreferences:
            editPreferences(shell_, handle_, runDialog_);
            focusMainWindow();
            break;
        case CommandHelp:
            showHelp(helpDocumentUrl().toStdString());
            break;
        case CommandAbout:
            runAboutBox(this);
            break;
        default:
            break;
    }
    // Open, the option dialog and a parameter file may all change the selection or its lists.
    refreshView();
}

// Outputs belong to the selection they were made from. Once the source paths differ, the output
// bands are dropped before the view gets its new content.
void MainWindow::refreshView(bool force) {
    if (shell_.combine.sourcePaths != outputsSelection_) {
        outputs_.clear();
        outputsSelection_.clear();
    }
    view_->setContent(viewContent(shell_.combine, outputs_, viewChoice_), force);
}

void MainWindow::enableGo() {
    menuItem(CommandGo)->setEnabled(true);
    menuBar()->update();
}

void MainWindow::focusMainWindow() {
    // Activating makes sense for a visible window only; in the hidden modes this does nothing.
    if (isVisible()) {
        activateWindow();
        setFocus();
    }
}

void MainWindow::open() {
    showNotices(openSources(shell_.app, shell_.combine, handle_).notices);
    // An empty first character means that no selection is held, for example after a cancelled
    // first Open.
    if (shell_.combine.selectionBuffer[0] != '\0') enableGo();
    // This happens after a cancel too; otherwise the program would be left running with no window
    // at all.
    if (shell_.mode() != kModeOn) post(CommandEdit);
}

void MainWindow::edit() {
    DialogSpec& dialog = shell_.optionDialog();
    // The window stays hidden on the early returns below, and the posted Go or Open leads back
    // here.
    if (shell_.mode() != kModeOn) hide();
    runDialog_(handle_, dialog);
    // The exit code is left as it is, because go() uses it to see that it was started from the
    // dialog.
    if (dialog.goEndsDialog && dialog.exitCode == kEndedByGo) {
        post(CommandGo);
        return;
    }
    if (dialog.openEndsDialog && dialog.exitCode == kEndedByOpen) {
        post(CommandOpen);
        return;
    }
    // Mode None has no main window to return to, so whatever ends the dialog here ends the
    // program. HideInEdit does so on Cancel alone.
    if (shell_.mode() == kModeNone ||
        (shell_.mode() == kModeHideInEdit && dialog.exitCode == kCancelled)) {
        // quit_ ends the program without passing through closeEvent(), so the settings are written
        // here first.
        writeExitSettings(shell_);
        quit_(0);
        return;
    }
    refreshView();  // before show, so a hidden window draws once, with the dialog's lists
    show();
    focusMainWindow();
}

QString MainWindow::outputsStatus() const { return outputsLabel_->text(); }

// Shared by the Go command and the dialog's Go handler; the owner is the window the messages
// belong to.
void MainWindow::runGo(WindowHandle owner) {
    const CombineResult result = runPlan(shell_.combine, planCombine(shell_.combine), owner);
    const bool cancelled = result.outcome == RunCancelled;
    // A run that wrote nothing leaves no word of an earlier one.
    outputsLabel_->setText(cancelled ? "Go cancelled." : "");
    // outputs_ is left alone, so the bands of an earlier run on the same selection stay in view.
    if (result.written.empty()) return;
    const std::vector<WrittenOutput> written = describeOutputs(result);
    std::string status = completionStatus(written);
    // A cancel can come after some files are already written. Those are reported, followed by the
    // note.
    if (cancelled) status += " Go cancelled.";
    outputsLabel_->setText(QString::fromStdString(status));
    if (shell_.optionDialog().statusOnCompletion)
        messageBox(owner, completionText(written), kProgramName, IconInformation, ButtonsOk);
    outputs_ = result.written;
    // Must be set before the refresh, which would otherwise find a different selection and clear
    // the outputs just stored.
    outputsSelection_ = shell_.combine.sourcePaths;
    // A second run can write the same paths again, so the content looks unchanged although the
    // files are new; hence the forced drawing.
    refreshView(true);
}

void MainWindow::go() {
    DialogSpec& dialog = shell_.optionDialog();
    runGo(handle_);
    if (dialog.goEndsDialog && dialog.exitCode == kEndedByGo) {
        // Reset so that a later Go from the menu is not taken for one from the dialog, which would
        // bring the dialog up again.
        dialog.exitCode = 0;
        post(CommandEdit);
    }
}

void MainWindow::handleCommandLine(const std::vector<std::string>& arguments) {
    // The layout of a multi-file choice, in the directory the names are taken from.
    CombineState& combine = shell_.combine;
    // The zeros also end the list: the copy below leaves at least one of them behind the last
    // name.
    combine.selectionBuffer.fill('\0');
    std::error_code error;
    std::string layout = std::filesystem::current_path(error).string();
    // A character is appended, not a string, since "\0" as a string would add nothing. For two
    // files the result is /data, NUL, a.abf, NUL, b.abf, NUL.
    layout += '\0';
    for (const std::string& name : arguments) layout += name + '\0';
    // A layout that is too long is not copied in part; the buffer stays empty.
    if (layout.size() < combine.selectionBuffer.size())
        std::memcpy(combine.selectionBuffer.data(), layout.data(), layout.size());
    copyText(shell_.app.fileTitle, arguments.front());

    // The first name alone decides whether the arguments are taken as recordings.
    if (namesAbfFile(arguments.front())) {
        // The names are copied into the lambda because it runs after startUp() has returned.
        QMetaObject::invokeMethod(
            this, [this, arguments] { goFromCommandLine(arguments); }, Qt::QueuedConnection);
        return;
    }
    // Takes back the layout and the title set above, so the refused name leaves no trace of a
    // selection.
    combine.selectionBuffer.fill('\0');
    shell_.app.fileTitle[0] = '\0';
    messageBox(kNoWindow, arguments.front(), kNotAbfCaption, IconNone, ButtonsOk);
    // Nothing runs, but the program never sits without a window.
    if (shell_.mode() == kModeOn)
        show();
    else
        post(CommandEdit);
}

void MainWindow::goFromCommandLine(const std::vector<std::string>& names) {
    CombineState& combine = shell_.combine;
    combine.sourcePaths.clear();
    combine.sources.clear();
    bool accepted = true;
    if (exceedsSourceLimit(names.size())) {
        showError("too many selected files");
        accepted = false;
    } else {
        // The paths are made absolute before the data directory is taken from the first one, so a
        // bare name also yields a directory.
        for (const std::string& name : names) combine.sourcePaths.push_back(absoluteName(name));
        combine.dataDirectory = std::string(directoryPart(combine.sourcePaths.front()));
        const SelectionResult checked = checkSelection(combine);
        showNotices(checked.notices);
        // Status 1 is the one result that counts as accepted; anything else releases the selection
        // below.
        accepted = checked.status == 1;
    }
    if (accepted) {
        showNotices(refreshOptions(combine));
        // The method page exists only now that files are chosen; its saved answers apply.
        if (pageCount(shell_.optionDialog()) > 1 && pathExists(shell_.settingsPath))
            readPageParameters(kParameterSection, shell_.optionDialog(), shell_.settingsPath, 0);
        enableGo();
        // Called directly rather than posted, so the run is over before the window or the dialog
        // comes up.
        go();
    } else {
        showNotices(releaseSelection(combine));
        shell_.app.fileTitle[0] = '\0';
        ::setWindowTitle(handle_, "");
    }
    // This path does not go through command(), so it has to refresh the view itself.
    refreshView();
    if (shell_.mode() == kModeOn)
        show();
    else
        post(CommandEdit);
}

// The Exit item comes through here as well, because it calls close(). The settings are written
// while the shell state is still complete, before quit_ is called.
void MainWindow::closeEvent(QCloseEvent* event) {
    writeExitSettings(shell_);
    event->accept();
    quit_(0);
}
