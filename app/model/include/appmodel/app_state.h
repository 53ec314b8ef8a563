#pragma once
// The desktop program's application record, shared by its message helpers and its model. One
// instance for the whole run, owned by the program's main module and passed to whoever needs it.
// The selection, the combine options and the option dialog belong to the modules that define their
// types.

#include <cstddef>

#include "platform/platform.h"

inline constexpr std::size_t kPathLength = 260;

struct AppState {
    WindowHandle mainWindow;
    char fileTitle[kPathLength] =
        {};  // file title of the last open-file choice; shown in the title bar
};
