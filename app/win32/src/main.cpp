// sweepmix.exe, the desktop program on Windows. For now the command line and an empty main
// window; the window's commands come with the application model.

// windows.h first: commctrl.h builds on it.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <string>
#include <vector>

#include "appmodel/program_arguments.h"
#include "console_text.h"
#include "platform/program_start.h"
#include "sweepmix/version.h"

namespace {

constexpr wchar_t kMainClass[] = L"SweepMixMain";
constexpr UINT kCommandExit = 1001;

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kCommandExit) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

HMENU createMainMenu() {
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kCommandExit, L"E&xit");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    return bar;
}

int runMainWindow(HINSTANCE instance, int show) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kMainClass;
    if (!RegisterClassExW(&windowClass)) return 1;
    HWND window =
        CreateWindowExW(0, kMainClass, L"SweepMix", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                        CW_USEDEFAULT, 800, 600, nullptr, createMainMenu(), instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    std::vector<std::string> arguments = programArguments(0, nullptr);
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
    return runMainWindow(instance, show);
}
