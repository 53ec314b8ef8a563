#include "paramdlg_qt/parameter_dialog.h"

#include <QAction>
#include <QLabel>
#include <memory>

#include "dialog_behaviour.h"
#include "paramdlg/dialog_layout.h"
#include "paramdlg_qt/dialog_font.h"
#include "paramdlg_qt/dialog_windows.h"
#include "platform/native_windows.h"
#include "template_dialog.h"

namespace {

// Whatever way the run ends, the description does not keep pointers into it and the backup
// file does not outlive it.
class RunScope {
  public:
    RunScope(DialogSpec& spec, DialogWindows& windows) : spec_(spec), windows_(windows) {
        spec_.windows = &windows_;
    }
    ~RunScope() {
        if (spec_.dialogWindow) unregisterNativeWindow(spec_.dialogWindow);
        spec_.dialogWindow = kNoWindow;
        spec_.captionChanged = nullptr;
        spec_.focusedControl = 0;
        delete windows_.editWatcher;  // no focus reports while the controls go
        windows_.editWatcher = nullptr;
        dialog_.reset();
        spec_.windows = nullptr;
        endDialog(windows_);
    }
    std::unique_ptr<ParameterDialog> dialog_;

  private:
    DialogSpec& spec_;
    DialogWindows& windows_;
};

// A command of the dialog as a key, and as an entry of the background's menu when it has text.
QAction* addCommand(DialogSpec& spec, ParameterDialog& dialog, int id, const char* text,
                    QKeySequence key) {
    auto* action = new QAction(QString::fromUtf8(text ? text : ""), &dialog);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // After the menu or the key's handling has returned, as a button's command would come.
    QObject::connect(action, &QAction::triggered, &dialog, [&spec, id] { postCommand(spec, id); });
    dialog.addAction(action);
    if (text) dialog.backgroundMenu.append(action);
    return action;
}

// The main window's keys where the dialog gives them a meaning, so that they work in a mode
// without a main window too.
void addDialogKeys(DialogSpec& spec, ParameterDialog& dialog) {
    if (spec.onHelp) addCommand(spec, dialog, IdHelp, "&Help", QKeySequence(Qt::Key_F1));
    // A shown Prefs. button has Alt+P as its own mnemonic.
    if (spec.onPrefs)
        addCommand(spec, dialog, IdPrefs, "&Preferences...",
                   spec.hasPrefsButton ? QKeySequence() : QKeySequence(Qt::ALT | Qt::Key_P));
    if (spec.filesEnabled) {
        addCommand(spec, dialog, IdRead, "&Read Parameters...", QKeySequence(Qt::Key_F8));
        addCommand(spec, dialog, IdSave, "&Save Parameters...", QKeySequence(Qt::Key_F9));
    }
    if (spec.onAbout) addCommand(spec, dialog, IdAbout, "&About...", QKeySequence());
    if (spec.onOpen) addCommand(spec, dialog, IdOpen, nullptr, QKeySequence(Qt::CTRL | Qt::Key_O));
    if (spec.onGo) addCommand(spec, dialog, IdGo, nullptr, QKeySequence(Qt::Key_F10));
}

}  // namespace

int runParameterDialog(WindowHandle owner, DialogSpec& spec) {
    DialogWindows windows;
    RunScope scope(spec, windows);
    windows.font = dialogFont(spec);
    spec.textHeight = static_cast<uint32_t>(measureText(spec, "Abc").height());

    const DialogLayout layout = buildDialogLayout(spec, spec.textHeight);
    windows.templateFont = templateFont(layout);

    // Outside mode 'O' the dialog is a window of its own, with its own task-bar entry.
    auto* ownerWidget = static_cast<QWidget*>(nativeWindow(owner));
    const bool ownEntry = spec.mainWindowMode != 'O';
    const Qt::WindowFlags flags = (ownEntry ? Qt::Window : Qt::Dialog) | Qt::FramelessWindowHint;
    scope.dialog_ = std::make_unique<ParameterDialog>(ownEntry ? nullptr : ownerWidget, flags);
    ParameterDialog& dialog = *scope.dialog_;
    windows.dialog = &dialog;
    if (ownerWidget) dialog.setWindowIcon(ownerWidget->windowIcon());
    createLayoutControls(layout, dialogUnits(windows.templateFont), dialog, windows, ownerWidget);
    windows.shell = createDialogShell(spec);
    windows.editWatcher = createEditWatcher(spec, &dialog);

    spec.dialogWindow = registerNativeWindow(&dialog);
    spec.captionChanged = [&dialog, &spec](const std::string& text) {
        const QString caption = QString::fromStdString(text);
        if (auto* line = dialogControlAs<QLabel>(spec, IdCaptionLine)) line->setText(caption);
        dialog.setWindowTitle(caption);
    };
    dialog.onCommand = [&spec](int id) { dialogCommand(spec, id); };
    addDialogKeys(spec, dialog);

    startDialog(spec);
    dialog.exec();
    return 0;
}
