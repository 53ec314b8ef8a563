// The progress window: modeless, shown once a run has lasted a moment, its messages handled from
// within the run's steps.

#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "platform/native_windows.h"
#include "platform/utf16.h"
#include "platform_win32/win32_platform.h"
#include "window_parts.h"

namespace {

constexpr wchar_t kProgressClass[] = L"SweepMixProgress";
// Short runs finish before the window would only flash up.
constexpr ULONGLONG kShowAfterMs = 500;
// Repaints cost far more than a step of a run: at most this often.
constexpr ULONGLONG kIntervalMs = 50;
// The bar counts in int; long runs are scaled to this many steps.
constexpr std::int64_t kBarMaximum = 1'000'000;
// The window's parts at 96 dots per inch.
constexpr int kMargin = 12, kWidth = 360, kTextHeight = 20, kBarHeight = 18;
constexpr int kButtonWidth = 88, kButtonHeight = 26, kGap = 10;

// Null until create() has stored the address, and messages already arrive while CreateWindowExW
// runs; so callers must test it.
bool* cancelFlag(HWND window) {
    return reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK progressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // The button, the close box and Escape all end up here, so the flag is set in one
            // place. The window stays open until progressEnd; the run learns of the request
            // through progressCancelled.
            if (LOWORD(wParam) == IDCANCEL) {
                if (bool* cancelled = cancelFlag(window)) *cancelled = true;
                EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
            }
            return 0;
        case WM_CLOSE:
            SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

BOOL CALLBACK collectEnabled(HWND window, LPARAM list) {
    // Windows that were already disabled or hidden are left out, or the end of the run would
    // enable a window that something else had disabled.
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

// The state of one run, from progressBegin to progressEnd; a short run never gets a window. The
// object must stay at its address while the window exists, because the window holds a pointer to
// cancelled.
struct Win32Platform::Progress {
    HWND window = nullptr;
    HWND bar = nullptr;
    std::wstring text;
    std::int64_t total = 0;
    // The sum of the steps reported. It may pass total; barValue clamps it.
    std::int64_t position = 0;
    bool cancelled = false;
    // Set once the full bar has been shown, so that steps beyond total fall under the kIntervalMs
    // limit again.
    bool endShown = false;
    ULONGLONG started = 0;
    ULONGLONG lastUpdate = 0;
    // The windows disabled while the run holds the program, enabled again at its end.
    std::vector<HWND> disabled;

    // Up to kBarMaximum the steps are used as they are; above it they are scaled, so 1,000,000 of
    // 4,000,000 steps gives 250,000. Dividing as doubles avoids a product that could overflow 64
    // bits. A total of zero or less gives 0 and never reaches the division.
    int barValue() const {
        if (total <= 0) return 0;
        const std::int64_t done = std::clamp<std::int64_t>(position, 0, total);
        if (total <= kBarMaximum) return static_cast<int>(done);
        return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) *
                                static_cast<double>(kBarMaximum));
    }

    void create() {
        // The active window becomes the owner: the progress window stays above it, is centred on
        // it and hands activation back to it in progressEnd.
        HWND owner = GetActiveWindow();
        // Must run before the progress window is made, or that window would be collected and
        // disabled with the others.
        EnumThreadWindows(GetCurrentThreadId(), collectEnabled,
                          reinterpret_cast<LPARAM>(&disabled));
        for (HWND other : disabled) EnableWindow(other, FALSE);

        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        RECT frame{
            0, 0, scaled(kWidth),
            scaled(kMargin + kTextHeight + kGap + kBarHeight + kGap + kButtonHeight + kMargin)};
        // The rectangle starts as the client area; this grows it by caption and border, so that
        // the parts below fit inside.
        AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
        const int width = frame.right - frame.left, height = frame.bottom - frame.top;
        // Centred on the owner, or on the work area when there is none. In an area from 0 to 1000
        // a window 400 wide starts at 300.
        RECT area{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        if (owner) GetWindowRect(owner, &area);
        HINSTANCE instance = GetModuleHandleW(nullptr);
        window =
            CreateWindowExW(WS_EX_DLGMODALFRAME, serviceWindowClass(kProgressClass, progressProc),
                            text.c_str(), style, area.left + (area.right - area.left - width) / 2,
                            area.top + (area.bottom - area.top - height) / 2, width, height, owner,
                            nullptr, instance, nullptr);
        // The run goes on without a window, and the destructor still enables what was disabled
        // above.
        if (!window) return;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&cancelled));
        const int inner = scaled(kWidth - 2 * kMargin);
        int y = scaled(kMargin);
        HWND label = CreateWindowExW(
            0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_ENDELLIPSIS,
            scaled(kMargin), y, inner, scaled(kTextHeight), window, nullptr, instance, nullptr);
        y += scaled(kTextHeight + kGap);
        bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, scaled(kMargin), y,
                              inner, scaled(kBarHeight), window, nullptr, instance, nullptr);
        // The same upper limit as in barValue, so that a finished run fills the bar.
        SendMessageW(bar, PBM_SETRANGE32, 0, static_cast<LPARAM>(std::min(total, kBarMaximum)));
        y += scaled(kBarHeight + kGap);
        // The menu argument is the control's id for a child window. With IDCANCEL the button sends
        // the command that progressProc waits for, and GetDlgItem finds it there.
        HWND cancel = CreateWindowExW(
            0, L"BUTTON", L"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
            scaled(kWidth - kMargin - kButtonWidth), y, scaled(kButtonWidth), scaled(kButtonHeight),
            window, reinterpret_cast<HMENU>(IDCANCEL), instance, nullptr);
        for (HWND part : {label, cancel})
            SendMessageW(part, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont()), TRUE);
        ShowWindow(window, SW_SHOW);
        SetFocus(cancel);
    }

    // The system's messages and those of the controls; the program's own wait for the run.
    void pump() {
        MSG message;
        // The upper limit leaves messages from WM_APP on in the queue, so the program's own
        // handlers do not run in the middle of a run.
        while (PeekMessageW(&message, nullptr, 0, WM_APP - 1, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The message has been taken from the queue, so it is posted again for the
                // program's main loop, and cancelled asks the run to stop so that control gets
                // back there. Returning at once matters: this loop would otherwise fetch the
                // posted message again without end.
                PostQuitMessage(static_cast<int>(message.wParam));
                cancelled = true;
                return;
            }
            // The focus is normally on Cancel, so a key sent to a child counts as well as one sent
            // to the window.
            if (window && message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
                (message.hwnd == window || IsChild(window, message.hwnd))) {
                SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
                continue;
            }
            // Handles Tab and Enter as in a dialog. A true result means the message has been dealt
            // with and must not be dispatched a second time.
            if (window && IsDialogMessageW(window, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    ~Progress() {
        // Enabled before the progress window goes: with its owner still disabled, Windows could
        // activate a window of another program. Some of the collected windows may have been
        // destroyed during the run, hence IsWindow.
        for (HWND other : disabled)
            if (IsWindow(other)) EnableWindow(other, TRUE);
        if (window) DestroyWindow(window);
    }
};

Win32Platform::Win32Platform() = default;

Win32Platform::~Win32Platform() {
    // Comes first, while the windows that the run disabled still exist.
    progressEnd();
    for (auto& [id, window] : ownWindows_) {
        unregisterNativeWindow(WindowHandle{id});
        DestroyWindow(window);
    }
    if (help_) DestroyWindow(help_);
}

void Win32Platform::progressBegin(std::int64_t total, std::string_view text) {
    // Closes a run still open, so that its windows are enabled again before its state is replaced.
    progressEnd();
    progress_ = std::make_unique<Progress>();
    progress_->total = total;
    progress_->text = toUtf16(text);
    progress_->started = progress_->lastUpdate = GetTickCount64();
}

void Win32Platform::progressAdvance(std::int64_t steps) {
    if (!progress_) return;
    Progress& p = *progress_;
    p.position += steps;
    const ULONGLONG now = GetTickCount64();
    // The last step is always shown, once.
    const bool reachedEnd = p.total > 0 && p.position >= p.total && !p.endShown;
    // Steps closer together than the interval only add to the position. With a step every 10 ms,
    // about one in five gets past this line to move the bar and handle messages.
    if (!reachedEnd && now - p.lastUpdate < kIntervalMs) return;
    p.endShown = p.endShown || reachedEnd;
    p.lastUpdate = now;
    // Checked only on a step, so the window appears with the first update at or after 500 ms,
    // never by itself.
    if (!p.window && now - p.started >= kShowAfterMs) p.create();
    if (p.bar) SendMessageW(p.bar, PBM_SETPOS, static_cast<WPARAM>(p.barValue()), 0);
    p.pump();
}

bool Win32Platform::progressCancelled() { return progress_ && progress_->cancelled; }

void Win32Platform::progressEnd() {
    if (!progress_) return;
    // Read before the reset, which destroys the window and with it the link to its owner.
    HWND active = progress_->window ? GetWindow(progress_->window, GW_OWNER) : nullptr;
    progress_.reset();
    if (active) SetActiveWindow(active);
}

HWND Win32Platform::progressWindow() const { return progress_ ? progress_->window : nullptr; }
