/*
 * Measures the display and its message font once per process, and registers window classes on
 * first request.
 */
#include "window_parts.h"

int scaled(int pixels) {
    // The static runs its lambda on the first call only, so a later change of display scale is not
    // picked up until restart.
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    // MulDiv rounds to the nearest integer: 7 pixels at 120 dpi are 8.75 and become 9.
    return MulDiv(pixels, dpi, 96);
}

HFONT messageFont() {
    static const HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
            return CreateFontIndirectW(&metrics.lfMessageFont);
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }();
    return font;
}

const wchar_t* serviceWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW known{};
    known.cbSize = sizeof(known);
    // A name already registered keeps its first procedure; the one passed here is then ignored.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &known)) return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // The program's icon when it has one (resource 1).
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    // A system colour index stands in for a brush only with 1 added.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    return name;
}
