#pragma once
// Whether Qt can be asked for a window system at all. Without one the program says so in one
// line on stderr and ends with status 1 instead of letting Qt abort.

#include <string>

// True when QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set and not empty.
bool displayConfigured();

inline constexpr char kNoDisplayMessage[] =
    "sweepmix: no display (DISPLAY and WAYLAND_DISPLAY are not set); run it on a desktop, or "
    "under xvfb-run";

// Makes a fatal Qt start-up failure (a display that cannot be opened) end the program with one
// line on stderr and status 1.
void installStartupFailureHandler();
