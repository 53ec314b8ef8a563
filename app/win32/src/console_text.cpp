/*
 * Delivers a text to the first of three places that takes it and reports which one did. The
 * standard stream comes first, then the console of the parent process, and a message box when both
 * fail. A failed write counts like a missing destination, so the next place is tried.
 */
#include "console_text.h"

#include <windows.h>

#include <string>

#include "platform_win32/utf16_text.h"

namespace {

// A window program may have no standard handles at all, or one that no longer refers to anything;
// GetFileType reports the latter as unknown.
bool usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A console takes UTF-16 whatever its code page; a file or pipe gets the bytes as they are.
bool writeTo(HANDLE handle, std::string_view text) {
    // The mode value is not used: the call succeeds for a console handle alone, which makes it the
    // test.
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring w = utf16Text(text);
        DWORD written = 0;
        return WriteConsoleW(handle, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
    }
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

}  // namespace

ConsoleDestination writeProgramText(std::string_view text, ConsoleStream stream) {
    const DWORD which = stream == ConsoleOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = GetStdHandle(which);
    if (usable(handle) && writeTo(handle, text)) return DestinationStream;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        // CONOUT$ names the attached console's screen directly, whatever the standard handles
        // refer to.
        HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (console != INVALID_HANDLE_VALUE) {
            // The prompt was printed before the program wrote; start below it.
            const bool done = writeTo(console, "\n") && writeTo(console, text);
            CloseHandle(console);
            FreeConsole();
            if (done) return DestinationParentConsole;
        } else {
            FreeConsole();
        }
    }
    const UINT icon = stream == ConsoleOut ? MB_ICONINFORMATION : MB_ICONWARNING;
    MessageBoxW(nullptr, utf16Text(text).c_str(), L"SweepMix", MB_OK | icon);
    return DestinationBox;
}
