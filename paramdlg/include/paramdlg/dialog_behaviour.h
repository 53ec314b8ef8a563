#pragma once
// What a running parameter dialog does, whatever draws it: start, a field left, a page switch,
// a command, the end. A toolkit implements DialogShell and forwards its events here.

#include <cstdint>
#include <string>

#include "paramdlg/dialog_spec.h"

// The report of the last invalid field, handled after the event that found it.
struct FieldErrorReport {
    const char* label = nullptr;
    uint32_t flags = 0;
    double minimum = 0;
    double maximum = 0;
    std::string previousText;
    std::string why;  // what the rule of the kind does not say (checkFieldText)
    int slot = 0;
    int page = 0;
};

struct DialogState {
    std::string backupFile;  // the values at the start or the last Go, for Cancel
    bool goRequested = false;
    bool openRequested = false;
    bool closing = false;
    bool ended = false;  // closed; posted work for this dialog is dropped
    FieldErrorReport fieldError;
};

// What the behaviour asks of the toolkit's running dialog.
class DialogShell {
  public:
    virtual ~DialogShell() = default;
    virtual DialogState& state() = 0;

    // The controls of page currentPage: made, destroyed, copied into the items unchecked.
    virtual void buildPage() = 0;
    virtual void destroyPage() = 0;
    virtual void readBackPage() = 0;

    // The text of edit box id on the page shown; false when there is none.
    virtual bool fieldText(int id, std::string& text) = 0;
    virtual void setFieldText(int id, const std::string& text) = 0;
    virtual void focusField(int id) = 0;

    // After the event being handled, on the dialog's own queue.
    virtual void postCommand(int id) = 0;
    virtual void postFieldError(int id) = 0;

    virtual void close() = 0;
    virtual void refresh() = 0;
    virtual void minimize() = 0;
    // Back to the front after a window of its own (the save dialog) has gone.
    virtual void activate() = 0;
};

// Before the layout: the page in range, the backup of the values, nothing pending.
void beginDialog(DialogSpec& spec, DialogShell& shell);
// After the layout: the first page shown.
void showFirstPage(DialogSpec& spec, DialogShell& shell);

// The edit box id lost the focus: a good text is stored and shown as stored; a bad one posts
// its report.
void validateField(DialogSpec& spec, DialogShell& shell, int id);
// The posted report: message box or beep, the previous text back, the focus back.
void reportFieldError(DialogSpec& spec, DialogShell& shell, int id);

// Whether the page shown may go: the field with the focus is checked first.
bool leavePage(DialogSpec& spec, DialogShell& shell);
void showPage(DialogSpec& spec, DialogShell& shell, int index);

// A button, a key or a menu entry (IdEscape for the Escape key).
void dialogCommand(DialogSpec& spec, DialogShell& shell, int id);

// The run is over, however it ended: the backup goes.
void endDialog(DialogState& state);
