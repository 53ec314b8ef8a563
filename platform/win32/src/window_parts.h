#pragma once
// What the service windows share: the display's scale, the message font, one window class each.

#include <windows.h>

// Pixels at 96 dots per inch, on this display.
int scaled(int pixels);
// The system's font for message text, at the display's scale; owned by this module.
HFONT messageFont();
// Registers a window class of the program's once; returns its name.
const wchar_t* serviceWindowClass(const wchar_t* name, WNDPROC procedure);
