/*
 * Turns window messages into commands for the Application object and carries out the Step that
 * each command returns. Menu items, keys, posted messages and the close button all reach perform,
 * and apply then changes the window. A follow-up command is posted, not called, so it starts from
 * a message loop after the current one has returned. The view side is separate: menu choices and
 * pointer moves update viewChoice_ and readout_, from which the traces and status line are
 * refreshed. The order of use is create, startUp, run.
 */
#include "main_window.h"

#include <algorithm>
#include <utility>

// clang-format off
#include <commctrl.h>
// clang-format on

#include "about_box.h"
#include "menu_resources.h"
#include "paramdlg_win32/parameter_dialog.h"
#include "platform/native_windows.h"
#include "platform/utf16.h"

namespace {

constexpr wchar_t kMainClass[] = L"SweepMixMain";
// Long enough that dragging a window edge draws once at the end, short enough to feel at once.
constexpr UINT kResizeSettleMs = 120;
constexpr UINT_PTR kResizeTimer = 1;

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

// The window's own dots per inch where the system tells them (Windows 10 and later), else the
// screen's.
int windowDpi(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    // Looked up at run time because an older user32.dll does not export the function, and
    // importing it directly would keep the program from starting there. The result is static, so
    // the search happens once.
    static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = dpiForWindow ? dpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : screenDpi();
}

}  // namespace

// The application receives this window as its services while traces_ and the members declared
// after it are not yet built, so nothing may call back through them during construction.
MainWindow::MainWindow(ShellState& shell) : shell_(shell), app_(shell, *this, kHelpDocument) {}

// After a normal end window_ is already null, cleared on WM_NCDESTROY, so the window is not
// destroyed twice. If it still exists, its last messages are handled here while the members are
// alive.
MainWindow::~MainWindow() {
    if (handle_) unregisterNativeWindow(handle_);
    if (window_) DestroyWindow(window_);
    if (keys_) DestroyAcceleratorTable(keys_);
}

bool MainWindow::create(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = kMainClass;
    if (!RegisterClassExW(&windowClass)) return false;

    std::vector<ACCEL> entries = acceleratorEntries();
    keys_ = CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
    HMENU menu = createMainMenu();
    // Starts grayed to agree with goShownEnabled_ being false; apply enables it later.
    EnableMenuItem(menu, commandId(CommandGo), MF_BYCOMMAND | MF_GRAYED);
    // The first size is the Linux program's, in pixels of this display, within its work area.
    const int dpi = screenDpi();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // At 120 dots per inch 700 by 500 becomes 875 by 625, each cut to the work area if that is
    // smaller.
    const int width = std::min(MulDiv(kMainWindowWidth, dpi, 96), int(work.right - work.left));
    const int height = std::min(MulDiv(kMainWindowHeight, dpi, 96), int(work.bottom - work.top));
    // The last argument carries this object to windowProc, which receives it with WM_NCCREATE.
    window_ = CreateWindowExW(0, kMainClass, toUtf16(kProductTitle).c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                              width, height, nullptr, menu, instance, this);
    if (!window_) return false;
    // Created with no size, because a status bar places itself when layout passes it a WM_SIZE.
    status_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0,
                              0, 0, 0, window_, nullptr, instance, nullptr);
    handle_ = registerNativeWindow(window_);
    return true;
}

void MainWindow::startUp(const std::vector<std::string>& arguments) {
    apply(app_.startUp(handle_, arguments));
}

int MainWindow::run() {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 on an error, so the comparison ends the loop for
    // both; a plain truth test would spin on the error.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The keys belong to the main window: not to the help window, not to a dialog.
        const bool ours = message.hwnd == window_ || IsChild(window_, message.hwnd);
        if (ours && TranslateAcceleratorW(window_, keys_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is set once CreateWindowExW has returned, so messages sent during creation get the
    // default handling instead of reaching a half-made window.
    if (!self || self->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // View choices change how the traces are shown and do not pass through the
            // application, so they are sorted out before the commands.
            if (LOWORD(wParam) == kStoredCountsId || channelItemOfId(LOWORD(wParam))) {
                viewItem(LOWORD(wParam));
                return 0;
            }
            if (const auto command = commandOfId(LOWORD(wParam))) {
                // A key of a grayed item does nothing, as its item does.
                if (*command == CommandGo && !app_.goEnabled()) return 0;
                perform(*command);
                return 0;
            }
            break;
        case kRunCommandMessage:
            perform(static_cast<Command>(wParam));
            return 0;
        case WM_CLOSE:
            // Leaving is the Exit command, however it is asked for.
            perform(CommandExit);
            return 0;
        case WM_SIZE:
            // Each size message restarts the same timer, so it fires 120 ms after the last one;
            // until then the paint is told that a resize is under way.
            settling_ = true;
            SetTimer(window_, kResizeTimer, kResizeSettleMs, nullptr);
            layout();
            return 0;
        case WM_TIMER:
            if (wParam != kResizeTimer) break;
            // A Windows timer repeats until it is killed.
            KillTimer(window_, kResizeTimer);
            settling_ = false;
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        case WM_DPICHANGED: {
            // Moved to a display of other scaling: the size the system suggests for it.
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(window_, nullptr, FALSE);
            return 0;
        }
        case WM_INITMENUPOPUP: {
            HMENU popup = reinterpret_cast<HMENU>(wParam);
            // This message comes for each popup that opens, so the Channel popup is recognised by
            // its first item. Its names are rebuilt each time, and the list is kept so that a
            // chosen id can be turned back into a name.
            if (GetMenuItemID(popup, 0) == kFirstChannelId) {
                channelNames_ = channelChoices(traces_.results(), viewChoice_);
                fillChannelMenu(popup, channelNames_, viewChoice_.channelName);
            }
            break;
        }
        case WM_MOUSEMOVE:
            if (!trackingPointer_) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window_, 0};
                // Leave tracking ends when WM_MOUSELEAVE is delivered, so it is requested again on
                // the first move after that.
                trackingPointer_ = TrackMouseEvent(&track);
            }
            // The casts keep the sign: a coordinate word of 0xFFFF means -1, not 65535.
            pointerAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            return 0;
        case WM_MOUSELEAVE:
            trackingPointer_ = false;
            readout_.clear();
            showStatus();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the paint covers the whole area
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window_, &paint);
            traces_.paint(dc, traceArea(), dpi(), settling_);
            EndPaint(window_, &paint);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            // The handle is invalid from here on; clearing it also makes windowProc pass any later
            // message to the default handling.
            window_ = nullptr;
            status_ = nullptr;
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void MainWindow::perform(Command command) {
    if (ended_) return;
    apply(app_.perform(command));
}

void MainWindow::queue(Command command) {
    PostMessageW(window_, kRunCommandMessage, static_cast<WPARAM>(command), 0);
}

// The order matters: ending comes last, because DestroyWindow clears window_, which the earlier
// steps use.
void MainWindow::apply(const Step& step) {
    // Works in one direction: once Go has been shown enabled, it is not grayed again here.
    if (app_.goEnabled() && !goShownEnabled_) {
        EnableMenuItem(GetMenu(window_), commandId(CommandGo), MF_BYCOMMAND | MF_ENABLED);
        DrawMenuBar(window_);
        goShownEnabled_ = true;
    }
    if (step.focus && IsWindowVisible(window_)) {
        SetForegroundWindow(window_);
        SetFocus(window_);
    }
    if (step.next) queue(*step.next);
    if (step.end) {
        // Set before the window is hidden and destroyed, since both calls send messages at once
        // and a command among them must find the program ended.
        ended_ = true;
        ShowWindow(window_, SW_HIDE);
        DestroyWindow(window_);
    }
}

void MainWindow::layout() {
    // The status bar ignores the zero size and moves itself to the bottom edge of its parent.
    SendMessageW(status_, WM_SIZE, 0, 0);
    InvalidateRect(window_, nullptr, FALSE);
}

// The client area less the status bar: 480 pixels with a bar of 22 leave 458 for the traces.
RECT MainWindow::traceArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    RECT status{};
    if (status_ && IsWindowVisible(status_)) {
        GetWindowRect(status_, &status);
        area.bottom -= status.bottom - status.top;
    }
    return area;
}

int MainWindow::runDialog(WindowHandle owner, DialogSpec& spec) {
    return runParameterDialog(owner, spec);
}

void MainWindow::setMainWindowShown(bool shown) {
    ShowWindow(window_, shown ? SW_SHOW : SW_HIDE);
    if (shown) UpdateWindow(window_);
}

void MainWindow::showAbout(WindowHandle owner) {
    HWND native = static_cast<HWND>(nativeWindow(owner));
    // An owner without a native window falls back to the main window, so the box stays modal to
    // something.
    runAboutBox(native ? native : window_);
}

// The status line is renewed even when the drawing has not changed, because the line about the
// outputs may have.
void MainWindow::refreshView(bool force) {
    if (traces_.setContent(viewContent(shell_.combine, app_.outputs(), viewChoice_), force)) {
        readout_.clear();  // it read the old drawing
        InvalidateRect(window_, nullptr, FALSE);
    }
    showStatus();
}

int MainWindow::dpi() const { return windowDpi(window_); }

void MainWindow::viewItem(UINT id) {
    if (id == kStoredCountsId) {
        viewChoice_.storedCounts = !viewChoice_.storedCounts;
        CheckMenuItem(GetMenu(window_), kStoredCountsId,
                      MF_BYCOMMAND | (viewChoice_.storedCounts ? MF_CHECKED : MF_UNCHECKED));
    } else {
        // The caller has already checked that the id is the stored counts item or a channel item,
        // so the result can be read here. Item 0 clears the channel name and item k stands for
        // entry k - 1: with three names, 3 picks the last and 4 is ignored.
        const std::size_t k = *channelItemOfId(id);
        if (k > channelNames_.size()) return;
        viewChoice_.channelName = k == 0 ? std::string() : channelNames_[k - 1];
    }
    refreshView(false);
}

void MainWindow::showStatus() {
    const std::string& text = readout_.empty() ? app_.outputsStatus() : readout_;
    // The converted text is a temporary that lives until SendMessageW returns, by which time the
    // status bar has its own copy.
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(toUtf16(text).c_str()));
}

void MainWindow::pointerAt(int x, int y) {
    const RECT area = traceArea();
    std::string text = traces_.readoutAt(x - area.left, y - area.top);
    // Pointer moves come in quick succession; an unchanged reading leaves the status bar alone.
    if (text == readout_) return;
    readout_ = std::move(text);
    showStatus();
}
