#pragma once
// The main window's central area, where the selection's traces go.

#include <windows.h>

// Paints the area `area` of the device context.
void paintTraceArea(HDC dc, const RECT& area);
