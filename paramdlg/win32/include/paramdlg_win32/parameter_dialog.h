#pragma once
// Runs a parameter dialog on Win32: the layout as an in-memory template, the pages in the
// system's tab control, the fields checked as they are left.

#include "paramdlg/dialog_spec.h"
#include "platform/platform.h"

// Builds and runs the dialog modally, owned by the window given (a window registered with its
// HWND); returns 0. How it ended is in spec.exitCode, the edited values are in the variables
// the items point at.
int runParameterDialog(WindowHandle owner, DialogSpec& spec);
