/*
 * Carries out the program's requests with Win32 calls: message boxes, file dialogs, top-level
 * windows and the help window. Requests bring UTF-8 text and window handles; the text is turned
 * into UTF-16 and the handle into an HWND before the system is called, and results go back the
 * other way. Windows made by createTopWindow are kept in ownWindows_, which decides what
 * destroyWindow may destroy. The help window is made on first use, then hidden, refilled and shown
 * again until the platform object goes.
 */
#include "platform_win32/win32_platform.h"

// windows.h first: commdlg.h and commctrl.h build on it.
#include <windows.h>
// clang-format off
#include <commctrl.h>
#include <cderr.h>
#include <commdlg.h>
// clang-format on

#include "platform/native_windows.h"
#include "platform/utf16.h"
#include "window_parts.h"

namespace {

// Room for the names of a multiple selection; the selection itself keeps a tighter rule.
constexpr DWORD kChoiceBufferLength = 32768;
constexpr wchar_t kHelpClass[] = L"SweepMixHelp";
constexpr wchar_t kTopWindowClass[] = L"SweepMixWindow";
constexpr int kHelpWidth = 640, kHelpHeight = 720;
constexpr int kHelpMargin = 8;

// Callers take a null result as no window: a box then has no owner, and the text functions do
// nothing.
HWND ownerWindow(WindowHandle owner) { return static_cast<HWND>(nativeWindow(owner)); }

UINT iconFlag(MessageIcon icon) {
    switch (icon) {
        case IconWarning:
            return MB_ICONWARNING;
        case IconError:
            return MB_ICONERROR;
        case IconInformation:
            return MB_ICONINFORMATION;
        default:
            return 0;
    }
}

FileChoice dialogOutcome(BOOL confirmed, const std::wstring& buffer, unsigned nameOffset) {
    if (confirmed) return fileChoiceFromBuffer(buffer, nameOffset);
    // The dialogs return FALSE both for Cancel and for an error. An extended error of 0 means that
    // the user cancelled.
    switch (CommDlgExtendedError()) {
        case 0:
            return {};
        case FNERR_BUFFERTOOSMALL:
            return {ChoiceBufferTooSmall, {}, {}};
        default:
            return {ChoiceFailed, {}, {}};
    }
}

// Escape closes the help window from its text, as its close box does.
LRESULT CALLBACK helpTextProc(HWND text, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        // Hides the parent only, so the text and its scroll position are still there until the
        // next showHelp.
        ShowWindow(GetParent(text), SW_HIDE);
        return 0;
    }
    // Asks for the whole keyboard, so that dialog style key handling would pass Escape on to this
    // procedure and not use it up.
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    return DefSubclassProc(text, message, wParam, lParam);
}

LRESULT CALLBACK helpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE:
            // The text is the window's only child. WM_SIZE can arrive before it has been created,
            // hence the test. With a margin of 8, a client width of 640 leaves 624 for the text.
            if (HWND text = GetWindow(window, GW_CHILD)) {
                const int margin = scaled(kHelpMargin);
                MoveWindow(text, margin, margin, LOWORD(lParam) - 2 * margin,
                           HIWORD(lParam) - 2 * margin, TRUE);
            }
            return 0;
        case WM_SETFOCUS:
            // Passes the focus on to the text, where the arrow and page keys scroll and Escape
            // reaches helpTextProc.
            if (HWND text = GetWindow(window, GW_CHILD)) SetFocus(text);
            return 0;
        case WM_CLOSE:
            ShowWindow(window, SW_HIDE);  // kept for the next time
            return 0;
        // A read-only edit control asks for its colours with this message, not with
        // WM_CTLCOLOREDIT. The brush returned belongs to the system and must not be deleted.
        case WM_CTLCOLORSTATIC:
            // Read-only, yet a page to read: the window's colours, not a gray control's.
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The document's text: a resource of the program by that name.
std::string helpDocumentText(std::string_view document) {
    const std::wstring name = toUtf16(document);
    HMODULE program = GetModuleHandleW(nullptr);
    if (HRSRC found = FindResourceW(program, name.c_str(), MAKEINTRESOURCEW(10))) {  // RT_RCDATA
        if (HGLOBAL loaded = LoadResource(program, found)) {
            const auto* bytes = static_cast<const char*>(LockResource(loaded));
            // The resource need not end with a NUL, so the length comes from SizeofResource. The
            // copy lets the caller cut the text; the resource memory itself stays with the module
            // and is not freed.
            if (bytes) return std::string(bytes, SizeofResource(program, found));
        }
    }
    // Has a title line like a real document, so showHelp needs no case of its own for it.
    return "Help\nThe help document " + std::string(document) + " is not in this program.";
}

}  // namespace

MessageButton Win32Platform::messageBox(const MessageBoxRequest& request) {
    UINT flags = iconFlag(request.icon);
    flags |= request.buttons == ButtonsYesNo ? MB_YESNO | MB_DEFBUTTON1 : MB_OK;
    HWND owner = ownerWindow(request.owner);
    // With no owner to disable, the box would leave the program's windows usable; this flag
    // disables the thread's top-level windows while it is open.
    if (!owner) flags |= MB_TASKMODAL;
    const int answer =
        MessageBoxW(owner, toUtf16(request.text).c_str(), toUtf16(request.caption).c_str(), flags);
    switch (answer) {
        case IDOK:
            return ButtonOk;
        case IDYES:
            return ButtonYes;
        case IDNO:
            return ButtonNo;
        // Also takes the 0 that MessageBoxW returns when the box could not be shown.
        default:
            return ButtonNone;
    }
}

void Win32Platform::beep() { MessageBeep(MB_OK); }

namespace {

// The wide texts a common file dialog points into, alive while it runs.
struct FileDialogTexts {
    // The callers fill the first four members by position, so their order must match those lists;
    // buffer keeps its own initialiser.
    std::wstring filters;
    std::wstring directory;
    std::wstring extension;
    std::wstring title;
    // Filled with NULs, which the open dialog reads as no initial file name.
    std::wstring buffer = std::wstring(kChoiceBufferLength, L'\0');
};

// What the open and the save dialog share; the caller adds its own flags.
OPENFILENAMEW fileDialog(HWND owner, bool anyFilter, FileDialogTexts& texts) {
    // The structure returned points into texts, so texts must neither change nor go away before
    // the dialog has closed. Fields not set here stay zero.
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = anyFilter ? texts.filters.c_str() : nullptr;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = texts.buffer.data();
    dialog.nMaxFile = kChoiceBufferLength;
    dialog.lpstrInitialDir = texts.directory.empty() ? nullptr : texts.directory.c_str();
    dialog.lpstrDefExt = texts.extension.empty() ? nullptr : texts.extension.c_str();
    dialog.lpstrTitle = texts.title.empty() ? nullptr : texts.title.c_str();
    // OFN_EXPLORER also settles how several names come back: separated by NULs, as
    // fileChoiceFromBuffer reads them, where the old style dialog uses spaces.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return dialog;
}

}  // namespace

FileChoice Win32Platform::chooseFilesToOpen(const OpenFileRequest& request) {
    FileDialogTexts texts{win32FilterList(request.filters), toUtf16(request.initialDirectory),
                          toUtf16(request.defaultExtension), toUtf16(request.title)};
    OPENFILENAMEW dialog = fileDialog(ownerWindow(request.owner), !request.filters.empty(), texts);
    // With this flag the buffer may hold a directory and several names; nFileOffset later tells
    // that form from a single path.
    if (request.multipleSelection) dialog.Flags |= OFN_ALLOWMULTISELECT;
    if (request.fileMustExist) dialog.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (request.promptToCreate) dialog.Flags |= OFN_CREATEPROMPT;
    const BOOL confirmed = GetOpenFileNameW(&dialog);
    return dialogOutcome(confirmed, texts.buffer, dialog.nFileOffset);
}

FileChoice Win32Platform::chooseFileToSave(const SaveFileRequest& request) {
    FileDialogTexts texts{win32FilterList(request.filters), toUtf16(request.initialDirectory),
                          toUtf16(request.defaultExtension), toUtf16(request.title)};
    const std::wstring name = toUtf16(request.initialName);
    // Done before fileDialog takes the buffer's address, since replacing may move the characters.
    // The name takes the place of as many NULs, so "a.ini" uses five and the rest still end it.
    texts.buffer.replace(0, std::min<std::size_t>(name.size(), kChoiceBufferLength - 1), name);
    OPENFILENAMEW dialog = fileDialog(ownerWindow(request.owner), !request.filters.empty(), texts);
    dialog.Flags |= OFN_PATHMUSTEXIST;
    if (request.overwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    const BOOL confirmed = GetSaveFileNameW(&dialog);
    return dialogOutcome(confirmed, texts.buffer, dialog.nFileOffset);
}

WindowHandle Win32Platform::createTopWindow(std::string_view title) {
    HWND window = CreateWindowExW(0, serviceWindowClass(kTopWindowClass, DefWindowProcW),
                                  toUtf16(title).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window) return kNoWindow;
    const WindowHandle handle = registerNativeWindow(window);
    // Puts the window among those that destroyWindow and the destructor may destroy; others that
    // are merely registered never get in here.
    ownWindows_[handle.id] = window;
    return handle;
}

void Win32Platform::destroyWindow(WindowHandle window) {
    auto it = ownWindows_.find(window.id);
    if (it == ownWindows_.end()) return;  // not ours to destroy
    // The handle goes first, so that a lookup during the messages DestroyWindow sends does not
    // find a window on its way out.
    unregisterNativeWindow(window);
    DestroyWindow(it->second);
    ownWindows_.erase(it);
}

void Win32Platform::setWindowText(WindowHandle window, std::string_view text) {
    if (HWND native = ownerWindow(window)) SetWindowTextW(native, toUtf16(text).c_str());
}

std::string Win32Platform::windowText(WindowHandle window) const {
    HWND native = ownerWindow(window);
    if (!native) return {};
    // The length leaves out the closing NUL, hence the one more. It may also be larger than the
    // text, so the string is cut to the count really copied: a length of 5 gives room for 6, and 5
    // copied characters leave 5.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(native)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(native, text.data(), static_cast<int>(text.size()))));
    return toUtf8(text);
}

void Win32Platform::showHelp(std::string_view document) {
    std::string text = helpDocumentText(document);
    // The first line becomes the title and blank lines after it are dropped: "Keys\r\n\r\nF1
    // helps" gives the title "Keys" and the text "F1 helps". Without a line feed the whole
    // document is the title and the text is empty.
    const std::size_t lineEnd = text.find('\n');
    std::string title = text.substr(0, lineEnd);
    if (!title.empty() && title.back() == '\r') title.pop_back();
    text.erase(0, lineEnd == std::string::npos ? text.size() : lineEnd + 1);
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.erase(0, 1);
    // Later calls skip this and change only the texts, so the window keeps the size and place the
    // user gave it.
    if (!help_) {
        help_ = CreateWindowExW(0, serviceWindowClass(kHelpClass, helpWindowProc), L"",
                                WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                scaled(kHelpWidth), scaled(kHelpHeight), nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        if (!help_) return;
        HWND view = CreateWindowExW(
            WS_EX_CLIENTEDGE, L"EDIT", L"",
            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
            0, 0, help_, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(messageFont()), TRUE);
        // Must follow the view's creation; from here on helpTextProc sees the control's messages
        // first and passes on what it does not use.
        SetWindowSubclass(view, helpTextProc, 1, 0);
        RECT client{};
        GetClientRect(help_, &client);
        // The view was made with no size, after the window had got its own, so the layout in
        // helpWindowProc is started by hand with the present client area.
        SendMessageW(help_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    }
    SetWindowTextW(help_, toUtf16(title.empty() ? "Help" : title).c_str());
    HWND view = GetWindow(help_, GW_CHILD);
    SetWindowTextW(view, helpWindowText(text).c_str());
    ShowWindow(help_, SW_SHOW);
    SetForegroundWindow(help_);
    SetFocus(view);
}

// Null until showHelp has made the window. A hidden window is still returned, so a non-null result
// does not mean that help is on the screen.
HWND Win32Platform::helpWindow() const { return help_; }
