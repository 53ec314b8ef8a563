/*
 * Holds the dialog's logic apart from its widgets: values live in the DialogSpec, window work goes
 * through the DialogShell, and pending requests sit in DialogState. beginDialog runs first, then
 * showFirstPage; after that dialogCommand handles the buttons until closeDialog ends the run. A Go
 * or Open that ends the dialog sets a request flag and posts IdOk, so the normal accepting path
 * runs and closeDialog turns the flag into an exit code. A bad field is recorded by validateField
 * and shown later by reportFieldError.
 */
#include "paramdlg/dialog_behaviour.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "paramdlg/dialog_layout.h"
#include "paramdlg/field_check.h"
#include "paramdlg/field_values.h"
#include "paramdlg/parameter_files.h"
#include "platform/file_system.h"
#include "platform/places.h"
#include "platform/platform.h"

namespace {

// Read and Save run file dialogs that may change the working directory; it is put back.
class KeepWorkingDirectory {
  public:
    // If the directory cannot be read, error_ stays set and the destructor changes nothing.
    KeepWorkingDirectory() { saved_ = std::filesystem::current_path(error_); }
    ~KeepWorkingDirectory() {
        if (!error_) std::filesystem::current_path(saved_, error_);
    }

  private:
    std::error_code error_;
    std::filesystem::path saved_;
};

// Settles the exit code: 0 from acceptAndClose stays for a plain OK or Exit, -1 means Go, -2 Open
// and 1 Cancel. Cancel is tested last, so it wins over a pending request.
void closeDialog(DialogSpec& spec, DialogShell& shell, int id) {
    DialogState& state = shell.state();
    if (state.goRequested) {
        state.goRequested = false;
        spec.exitCode = -1;
    }
    if (state.openRequested) {
        state.openRequested = false;
        spec.exitCode = -2;
    }
    if (id == IdCancel || id == IdEscape) {
        state.closing = true;
        spec.exitCode = 1;
        // The backup must be read before endDialog below removes it. It holds the values from the
        // start of the dialog or from the latest Go.
        if (!state.backupFile.empty()) readParameters(kParameterSection, spec, state.backupFile);
    }
    // Makes dialogCommand drop commands that were posted earlier but arrive after the close.
    state.ended = true;
    shell.close();
    endDialog(state);
}

// Ok and Exit keep the values only when the field with the focus is good.
void acceptAndClose(DialogSpec& spec, DialogShell& shell, int id) {
    if (spec.focusedControl) {
        // If an earlier error is still waiting to be reported, validateField returns at once and
        // fieldError keeps the dialog open.
        validateField(spec, shell, spec.focusedControl);
        if (spec.fieldError) return;
    }
    spec.exitCode = 0;
    shell.readBackPage();
    closeDialog(spec, shell, id);
}

void go(DialogSpec& spec, DialogShell& shell) {
    if (!spec.onGo) return;
    DialogState& state = shell.state();
    // Reads the page first, so the backup and onGo see what is on the screen.
    shell.readBackPage();
    // A later Cancel returns to the values this Go used.
    if (!state.backupFile.empty()) writeParameters(kParameterSection, spec, state.backupFile);
    if (spec.goEndsDialog) {
        // Go does not close the dialog itself: the posted IdOk still checks the focused field, and
        // closeDialog then replaces exit code 0 with -1.
        state.goRequested = true;
        shell.postCommand(IdOk);
    } else {
        spec.onGo(spec.dialogWindow);
        if (spec.chainGoAndOpen) shell.postCommand(IdOpen);
    }
}

void open(DialogSpec& spec, DialogShell& shell) {
    if (!spec.onOpen) return;
    shell.readBackPage();
    if (spec.openEndsDialog) {
        shell.state().openRequested = true;
        shell.postCommand(IdOk);
    } else {
        const int32_t opened = spec.onOpen(spec.dialogWindow);
        // onOpen may have changed what the fields show.
        shell.refresh();
        // When neither button ends the dialog, Go posts Open and Open posts Go, so the pair
        // repeats until onOpen returns 0 or the dialog ends.
        if (spec.chainGoAndOpen && opened) shell.postCommand(IdGo);
    }
}

}  // namespace

void beginDialog(DialogSpec& spec, DialogShell& shell) {
    DialogState& state = shell.state();
    const uint32_t pages = pageCount(spec);
    // A page left from a larger table shows as the last page of this one.
    if (pages > 0 && spec.currentPage >= pages) spec.currentPage = static_cast<uint8_t>(pages - 1);
    // Private: the values may be.
    state.backupFile = createPrivateFile(tempDirectory(), "pkt");
    // With no backup file the dialog still runs, but Cancel then has nothing to restore from.
    if (!state.backupFile.empty()) writeParameters(kParameterSection, spec, state.backupFile);
    spec.fieldError = 0;
    spec.focusedControl = 0;
    spec.shownPage = spec.currentPage;
}

void showFirstPage(DialogSpec& spec, DialogShell& shell) {
    shell.buildPage();
    spec.shownPage = spec.currentPage;
    shell.state().closing = false;
}

// Checks one field and either stores its text or records an error. Ids that are not on the current
// page, and kinds without a check, are passed over silently.
void validateField(DialogSpec& spec, DialogShell& shell, int id) {
    if (spec.fieldError || id < IdValueControl) return;  // a report is still pending
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
    // The index counts over all pages. With pageSizes {3, 4, 6, 5} and currentPage 1 the page
    // holds items 4 to 9, so index 5 is accepted as slot 1 and index 2 is ignored.
    const uint32_t index = static_cast<uint32_t>(id - IdValueControl);
    if (index < first || index >= first + count) return;
    std::string text;
    if (!shell.fieldText(id, text)) return;
    DialogItem& item = spec.items[index];
    const uint32_t kind = itemKind(item);
    // Integers and reals are checked in every case, text only when it has a range or a rule of its
    // own.
    if (kind == KindText ? !(item.flags & FlagRange) && !item.textRule
                         : kind != KindInteger && kind != KindReal)
        return;

    FieldErrorReport& report = shell.state().fieldError;
    std::string accepted;
    if (!checkFieldText(item, text, &accepted, &report.why)) {
        // Blocks further checks until reportFieldError clears it, so one mistake gives one report.
        spec.fieldError = 1;
        report.label = item.label;
        report.flags = item.flags;
        report.minimum = item.minimum;
        report.maximum = item.maximum;
        // formatFieldValue leaves the text alone for an item without a value, so an older report's
        // text must be cleared first.
        report.previousText.clear();
        if (kind == KindText) {
            report.previousText = std::string(itemText(item));
        } else {
            formatFieldValue(spec, report.previousText, index);
        }
        report.slot = static_cast<int>(index - first);
        report.page = spec.currentPage;
        shell.postFieldError(id);
        return;
    }
    std::string shown;
    if (kind == KindText) {
        storeItemText(item, accepted);
        shown = std::string(itemText(item));
    } else {
        // The stored value is formatted again for display, so the field shows what was really
        // kept: "007" in an integer field becomes "7".
        storeFieldText(spec, accepted, index);
        formatFieldValue(spec, shown, index);
    }
    shell.setFieldText(id, shown);
}

void reportFieldError(DialogSpec& spec, DialogShell& shell, int id) {
    const FieldErrorReport& report = shell.state().fieldError;
    if (spec.showErrorMessages) {
        const std::string text = fieldErrorText(report.label ? report.label : "", report.flags,
                                                report.minimum, report.maximum, report.why);
        messageBox(spec.dialogWindow, text, "Parameter Error", IconWarning, ButtonsOk);
    } else if (spec.beepOnError) {
        beep();
    }
    // Puts back the last stored value and returns the focus to the field, so the refused text is
    // not left behind.
    shell.setFieldText(id, report.previousText);
    shell.focusField(id);
    // Cleared last: a check set off by the message box or the focus change above still finds the
    // flag set and does nothing.
    spec.fieldError = 0;
}

// Tells whether the page may be left. False means an error report is pending and the page has to
// stay.
bool leavePage(DialogSpec& spec, DialogShell& shell) {
    if (spec.focusedControl) validateField(spec, shell, spec.focusedControl);
    return !spec.fieldError;
}

void showPage(DialogSpec& spec, DialogShell& shell, int index) {
    if (index < 0) return;
    // The old page is read and destroyed while currentPage still names it; pageSlice works from
    // currentPage, so changing it earlier would match the controls to the wrong items.
    shell.readBackPage();
    shell.destroyPage();
    // Gone without a focus report: the field was checked before its page went.
    spec.focusedControl = 0;
    spec.currentPage = static_cast<uint8_t>(index);
    shell.buildPage();
    spec.shownPage = spec.currentPage;
    shell.refresh();
}

void dialogCommand(DialogSpec& spec, DialogShell& shell, int id) {
    if (shell.state().ended) return;
    switch (id) {
        case IdOk:
        case IdExit:
            acceptAndClose(spec, shell, id);
            return;
        case IdCancel:
        case IdEscape:
            closeDialog(spec, shell, id);
            return;
        case IdGo:
            go(spec, shell);
            return;
        case IdOpen:
            open(spec, shell);
            return;
        case IdPrefs:
            if (!spec.onPrefs) return;
            shell.readBackPage();
            spec.onPrefs(spec.dialogWindow);
            shell.refresh();
            return;
        case IdHelp:
            if (spec.onHelp) spec.onHelp(spec.dialogWindow);
            return;
        case IdAbout:
            if (spec.onAbout) spec.onAbout(spec.dialogWindow);
            return;
        case IdRead:
            if (!spec.filesEnabled) return;
            {
                KeepWorkingDirectory keep;
                readParameterFile(spec.dialogWindow, spec);
                // The page is rebuilt without reading it back, because the old field texts would
                // overwrite the values just loaded.
                shell.destroyPage();
                spec.focusedControl = 0;
                shell.buildPage();
                shell.refresh();
            }
            return;
        case IdSave:
            if (!spec.filesEnabled) return;
            {
                KeepWorkingDirectory keep;
                saveParameterFile(spec.dialogWindow, spec);
                shell.activate();
                shell.refresh();
            }
            return;
        case IdMinimize:
        case IdMinimizeHidden:
            shell.minimize();
            return;
        default:
            return;
    }
}

// May be called again: the name is cleared after the removal, and an empty name returns at once.
void endDialog(DialogState& state) {
    if (state.backupFile.empty()) return;
    removeFile(state.backupFile);
    state.backupFile.clear();
}
