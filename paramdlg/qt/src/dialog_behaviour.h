#pragma once
// What a running parameter dialog does: start-up, field checks, page switch, buttons, close.

#include <QObject>

#include "paramdlg/dialog_spec.h"

// Lays out the freshly created dialog; false when the tab strip could not be made and
// start-up stopped there.
bool startDialog(DialogSpec& spec);

// Checks the text of the edit box id on the page shown; stores a good one, posts the report of
// a bad one.
void validateField(DialogSpec& spec, int id);
// The posted report of a bad field: message box or beep, previous text back, focus back.
void reportFieldError(DialogSpec& spec, int id);
// The tab strip asks for page index.
void switchPage(DialogSpec& spec, int index);
// A button or the Escape key (IdEscape).
void dialogCommand(DialogSpec& spec, int id);
// Queues a command behind the event being handled.
void postCommand(DialogSpec& spec, int id);

// Watches the focus of the page's edit boxes for the dialog of spec.
QObject* createEditWatcher(DialogSpec& spec, QObject* parent);
