#pragma once
// How the shell runs a parameter dialog: the toolkit's runParameterDialog in the program; tests
// put a scripted runner in its place.

#include <functional>

#include "paramdlg/dialog_spec.h"
#include "platform/platform.h"

using DialogRunner = std::function<int(WindowHandle owner, DialogSpec& spec)>;
