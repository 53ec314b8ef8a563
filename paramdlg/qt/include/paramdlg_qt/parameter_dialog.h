#pragma once
// Runs a parameter dialog on Qt: the dialog font, the layout, the pages and their behaviour.

#include "paramdlg/dialog_spec.h"
#include "platform/platform.h"

// Builds and runs the dialog modally, owned by the window given; returns 0. How it ended is in
// spec.exitCode, the edited values are in the variables the items point at.
int runParameterDialog(WindowHandle owner, DialogSpec& spec);
