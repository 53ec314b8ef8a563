// sweepmix.exe, the desktop program on Windows: one main window whose commands choose
// recordings, edit the combine options and run the combine.

// windows.h first: commctrl.h builds on it.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <string>
#include <vector>

#include "appmodel/program_arguments.h"
#include "appmodel/shell_state.h"
#include "console_text.h"
#include "main_window.h"
#include "platform/program_start.h"
#include "platform_win32/win32_platform.h"
#include "sweepmix/version.h"

// Help, version and a bad option are answered before any window exists. The exit status is 0 for
// the first two, 2 for a bad option and 1 when the main window cannot be made; otherwise it comes
// from the message loop.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    std::vector<std::string> arguments = programArguments(0, nullptr);
    // The first entry is dropped before parsing; erasing from an empty vector would be undefined.
    if (!arguments.empty()) arguments.erase(arguments.begin());
    const ProgramArguments parsed = parseProgramArguments(arguments);
    switch (parsed.request) {
        case ProgramRequestHelp:
            writeProgramText(kProgramHelp, ConsoleOut);
            return 0;
        case ProgramRequestVersion:
            writeProgramText(std::string("sweepmix ") + kSweepmixVersion + "\n", ConsoleOut);
            return 0;
        case ProgramRequestBadOption:
            writeProgramText("sweepmix: " + parsed.error + "\n" + kProgramUsageLine + "\n",
                             ConsoleError);
            return 2;
        case ProgramRequestRun:
            break;
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    // Must come before window.create, which makes a status bar from the common controls.
    InitCommonControlsEx(&controls);
    Win32Platform platform;
    PlatformScope scope(platform);
    // Locals are destroyed in reverse order, so the window goes before the shell it refers to, and
    // the platform outlasts both.
    ShellState shell;
    MainWindow window(shell);
    if (!window.create(instance)) return 1;
    window.startUp(parsed.files);
    return window.run();
}
