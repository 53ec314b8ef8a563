#pragma once
// Top-level windows of a GUI toolkit known by handle, so that services (message boxes, file
// dialogs) can be owned by them whatever backend is installed. The pointer is the toolkit's
// own widget; this table never dereferences it.

#include "platform/platform.h"

WindowHandle registerNativeWindow(void* native);
void unregisterNativeWindow(WindowHandle window);
// The widget of a registered handle, or nullptr.
void* nativeWindow(WindowHandle window);
