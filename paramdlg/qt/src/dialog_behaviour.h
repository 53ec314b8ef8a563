#pragma once
// The Qt side of a running parameter dialog: its start-up layout, and the shell that carries out
// the shared behaviour (paramdlg/dialog_behaviour.h) on the widgets.

#include <QObject>
#include <memory>

#include "paramdlg/dialog_behaviour.h"
#include "paramdlg/dialog_spec.h"

// The shell of the dialog of spec (spec.windows).
std::unique_ptr<DialogShell> createDialogShell(DialogSpec& spec);

// Lays out the freshly created dialog; false when the tab strip could not be made and
// start-up stopped there.
bool startDialog(DialogSpec& spec);

// A command for the running dialog of spec, now.
void dialogCommand(DialogSpec& spec, int id);
// Queues a command behind the event being handled.
void postCommand(DialogSpec& spec, int id);

// Watches the focus of the page's edit boxes for the dialog of spec.
QObject* createEditWatcher(DialogSpec& spec, QObject* parent);
