/*
 * Runs a parameter dialog modally: runParameterDialog prepares the font, the template and a
 * keyboard hook, and the system then calls dialogProc until the dialog ends. The windows of a run
 * are kept in a DialogWindows on its stack, reached through spec.windows, which is null again
 * afterwards. dialogProc turns messages into calls of the shared behaviour, which acts on the
 * windows through Win32DialogShell. A page's controls live from buildPage to destroyPage, so
 * readBackPage has to fetch their contents in between. Field reports and the commands of menu and
 * keys are posted, so they run after the message being handled.
 */
#include "paramdlg_win32/parameter_dialog.h"

// windows.h first: commctrl.h builds on it.
#include <windows.h>
// clang-format off
#include <commctrl.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "paramdlg/caption.h"
#include "paramdlg/dialog_behaviour.h"
#include "paramdlg/dialog_layout.h"
#include "paramdlg/dialog_template.h"
#include "paramdlg/field_check.h"
#include "paramdlg/field_values.h"
#include "paramdlg/page_plan.h"
#include "paramdlg_win32/dialog_keys.h"
#include "platform/native_windows.h"
#include "platform/utf16.h"

// The running dialog's windows, reached from its description (spec.windows); the state the
// shared behaviour keeps is the base.
struct DialogWindows : DialogState {
    HWND dialog = nullptr;
    HFONT font = nullptr;  // the dialog font
    HWND tabs = nullptr;   // only with more than one page
    // The controls made by createChild for the shown page. Group boxes and radio buttons are not
    // among them: they stay for the whole run and are hidden between pages.
    std::vector<HWND> pageWindows;
    DialogShell* shell = nullptr;
};

namespace {

// Posted: the report of a bad field (wParam: its id); a command behind the one handled.
constexpr UINT kReportFieldError = WM_APP + 1;
constexpr UINT kPostedCommand = WM_APP + 2;

// Null until WM_INITDIALOG has stored the description.
DialogSpec* specOf(HWND dialog) {
    return reinterpret_cast<DialogSpec*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// Null when the dialog has no control with this id at the moment, which callers test for.
HWND control(const DialogSpec& spec, int id) { return GetDlgItem(spec.windows->dialog, id); }

std::string windowText(HWND window) {
    const int n = GetWindowTextLengthW(window);
    // One character more than the text, for the zero that GetWindowTextW writes; it is cut off
    // again below.
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    GetWindowTextW(window, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    return toUtf8(text);
}

void setText(HWND window, std::string_view text) { SetWindowTextW(window, toUtf16(text).c_str()); }

void place(HWND window, const PlanRect& r) {
    // Moves and sizes without changing the z-order or the active window.
    SetWindowPos(window, nullptr, r.x, r.y, r.cx, r.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes a control that belongs to the shown page. WS_CHILD is added here, and Windows takes a
// child's id in the place of the menu handle. What must outlive a page change, such as the tab
// control, is not created through here.
HWND createChild(DialogSpec& spec, DWORD exStyle, const wchar_t* windowClass, std::string_view text,
                 DWORD style, const PlanRect& r, int id) {
    HWND window = CreateWindowExW(exStyle, windowClass, toUtf16(text).c_str(), WS_CHILD | style,
                                  r.x, r.y, r.cx, r.cy, spec.windows->dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    // A failed creation leaves no null handle in the list; the caller gets the null.
    if (window) {
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(spec.windows->font), FALSE);
        spec.windows->pageWindows.push_back(window);
    }
    return window;
}

// Measures on the screen's device context with the dialog font. The old font is selected back
// before the context is released, so that the dialog font is free to be deleted later.
int textWidth(DialogSpec& spec, std::string_view text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, spec.windows->font);
    const std::wstring w = toUtf16(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

// The page's controls lie on the tab control's pane, or on the dialog.
int pageWidth(const DialogSpec& spec) {
    RECT r{};
    // The tab control has to exist before a page is planned, since it replaces the dialog as the
    // measure.
    GetClientRect(spec.windows->tabs ? spec.windows->tabs : spec.windows->dialog, &r);
    return r.right - r.left;
}

// The plan is not stored: buildPage and readBackPage each compute it again. The current page, its
// items and the width must be the same both times, or values would be read from the wrong
// controls.
PagePlan planShownPage(DialogSpec& spec) {
    return planPage(spec, pageWidth(spec),
                    [&spec](std::string_view t) { return textWidth(spec, t); });
}

void hideChoiceGroups(DialogSpec& spec) {
    for (int g = 0; g < kChoiceGroups; ++g) {
        if (HWND box = control(spec, IdGroupBox + g)) ShowWindow(box, SW_HIDE);
        for (int j = 0; j < kOptionsPerGroup; ++j) {
            // Radio buttons are numbered through all the groups: option j of group g has the id
            // IdRadioButton + kOptionsPerGroup * g + j.
            if (HWND radio = control(spec, IdRadioButton + kOptionsPerGroup * g + j)) {
                ShowWindow(radio, SW_HIDE);
            }
        }
    }
}

std::size_t optionCount(const DialogItem& item) {
    if (!item.choices) return 0;
    std::size_t n = std::strlen(item.choices);
    // The fourth character of such a string is the selection and not an option: "abcb" has 3
    // options.
    if (item.flags & FlagWithChoice) n = std::min<std::size_t>(n, 3);
    return std::min<std::size_t>(n, kOptionsPerGroup);
}

// Fills one of the standing groups for the page. A selected character of '\0' checks no option,
// because k stays inside the string.
void showChoiceGroup(DialogSpec& spec, const PlanItem& planned, const DialogItem& item,
                     char selected) {
    if (HWND box = control(spec, IdGroupBox + planned.group)) {
        setText(box, planned.groupTitle);
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(spec.windows->font), FALSE);
        place(box, planned.groupRect);
        ShowWindow(box, SW_SHOW);
    }
    for (std::size_t k = 0; k < planned.options.size(); ++k) {
        const PlanOption& option = planned.options[k];
        HWND radio = control(spec, option.id);
        if (!radio) continue;
        setText(radio, option.text);
        // These controls do not come from createChild, so they get the dialog font here.
        SendMessageW(radio, WM_SETFONT, reinterpret_cast<WPARAM>(spec.windows->font), FALSE);
        place(radio, option.rect);
        const bool checked = k < optionCount(item) && item.choices[k] == selected;
        // Unchecked explicitly as well, since the button still has the state of the page that used
        // it before.
        SendMessageW(radio, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
        ShowWindow(radio, SW_SHOW);
    }
}

HWND createEdit(DialogSpec& spec, const PlanRect& r, int id, const std::string& text,
                std::size_t limit) {
    HWND edit = createChild(spec, WS_EX_CLIENTEDGE, L"EDIT", text,
                            WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, r, id);
    // Limits what can be typed, not the text set by the program.
    if (edit) SendMessageW(edit, EM_LIMITTEXT, limit, 0);
    return edit;
}

// Creates the controls of the current page and fills them from the item values. The group boxes
// and radio buttons are reused, everything else is new.
void buildPage(DialogSpec& spec) {
    const PagePlan plan = planShownPage(spec);
    for (const PlanItem& planned : plan.items) {
        DialogItem& item = spec.items[planned.index];
        // The id carries the item's index in the whole table, so a notification or a read leads
        // straight back to the item.
        const int id = IdValueControl + static_cast<int>(planned.index);
        const uint32_t kind = itemKind(item);
        std::string text;
        switch (planned.control) {
            case PlanEdit:
                // A text is shown as stored; a number goes through its text form.
                if (kind == KindText) {
                    text = std::string(itemText(item));
                } else {
                    formatFieldValue(spec, text, planned.index);
                }
                // A text buffer of 8 bytes takes 7 characters, leaving room for the terminating
                // zero.
                createEdit(
                    spec, planned.controlRect, id, text,
                    kind == KindText && item.valueSize > 0 ? item.valueSize - 1 : kNumberTextLimit);
                break;
            case PlanCheck: {
                HWND box =
                    createChild(spec, 0, L"BUTTON", item.label ? item.label : "",
                                WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, planned.controlRect, id);
                formatFieldValue(spec, text, planned.index);
                // A yes/no item is judged by its character, a switch by the first character of its
                // text: "0" is unchecked, "1" checked.
                const bool checked = kind == KindYesNo ? *static_cast<char*>(item.value) == 'Y'
                                                       : !text.empty() && text[0] != '0';
                SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
                break;
            }
            case PlanChoice:
                showChoiceGroup(spec, planned, item, *static_cast<char*>(item.value));
                break;
            case PlanChoiceEdit:
                // The selection is the fourth character; a shorter string has none, and no option
                // is checked.
                showChoiceGroup(
                    spec, planned, item,
                    item.choices && std::strlen(item.choices) > 3 ? item.choices[3] : '\0');
                formatFieldValue(spec, text, planned.index);
                createEdit(spec, planned.controlRect, id, text, kNumberTextLimit);
                break;
        }
        if (planned.labelShown) {
            createChild(spec, 0, L"STATIC", item.label ? item.label : "", WS_VISIBLE | SS_LEFT,
                        planned.labelRect, IdLabel + static_cast<int>(planned.index));
        }
    }
    // Grows but never shrinks here, so a short page does not lower the content height of a longer
    // one.
    if (plan.bottom > 0 && static_cast<uint32_t>(plan.bottom) > spec.contentBottom) {
        spec.contentBottom = static_cast<uint32_t>(plan.bottom);
    }
}

void destroyPage(DialogSpec& spec) {
    // Clearing the list afterwards keeps a second call from destroying the same handles again.
    for (HWND window : spec.windows->pageWindows) DestroyWindow(window);
    spec.windows->pageWindows.clear();
    hideChoiceGroups(spec);
}

// Gives the option whose button is checked, or the current value when none is, so an unset group
// does not change the item.
char checkedOption(DialogSpec& spec, int group, const DialogItem& item, char current) {
    for (std::size_t k = 0; k < optionCount(item); ++k) {
        HWND radio = control(spec, IdRadioButton + kOptionsPerGroup * group + static_cast<int>(k));
        if (radio && SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) return item.choices[k];
    }
    return current;
}

// The page's controls into the item values, unchecked.
void readBackPage(DialogSpec& spec) {
    // Must run while the page's controls exist and before the current page changes. A missing
    // control leaves its item as it is.
    const PagePlan plan = planShownPage(spec);
    for (const PlanItem& planned : plan.items) {
        DialogItem& item = spec.items[planned.index];
        HWND window = control(spec, IdValueControl + static_cast<int>(planned.index));
        switch (itemKind(item)) {
            case KindText:
                if (window) storeItemText(item, windowText(window));
                break;
            case KindInteger:
            case KindReal:
                if (window) {
                    std::string text = windowText(window);
                    // The edit's own limit applies to typing, so text that was set by the program
                    // is cut here too.
                    if (text.size() > kNumberTextLimit) text.resize(kNumberTextLimit);
                    storeFieldText(spec, text, planned.index);
                }
                // A length above 3 guarantees that index 3 is a character of the string and not
                // its terminating zero.
                if (planned.control == PlanChoiceEdit && item.choices &&
                    std::strlen(item.choices) > 3) {
                    // A number with a choice keeps the selection in its writable choices[3].
                    char& selected = const_cast<char*>(item.choices)[3];
                    selected = checkedOption(spec, planned.group, item, selected);
                }
                break;
            case KindChoice: {
                char& value = *static_cast<char*>(item.value);
                value = checkedOption(spec, planned.group, item, value);
                break;
            }
            case KindYesNo:
                if (window) {
                    *static_cast<char*>(item.value) =
                        SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? 'Y' : 'N';
                }
                break;
            case KindSwitch:
                if (window) {
                    // Passed on as text, so a switch is stored by the same function as a typed
                    // number.
                    storeFieldText(
                        spec, SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED ? "1" : "0",
                        planned.index);
                }
                break;
            default:
                break;
        }
    }
}

// Returns at once; the command runs when the message loop delivers it to dialogProc.
void postCommand(DialogSpec& spec, int id) {
    PostMessageW(spec.windows->dialog, kPostedCommand, static_cast<WPARAM>(id), 0);
}

// Lets the shared behaviour work on real windows without knowing Win32. It holds a reference to
// the description, whose windows must be set while the methods are used.
class Win32DialogShell : public DialogShell {
  public:
    explicit Win32DialogShell(DialogSpec& spec) : spec_(spec) {}

    DialogState& state() override { return *spec_.windows; }
    // The leading :: picks the free function; without it the method would call itself.
    void buildPage() override { ::buildPage(spec_); }
    void destroyPage() override { ::destroyPage(spec_); }
    void readBackPage() override { ::readBackPage(spec_); }
    // False means that the page has no such control, which is different from an empty text.
    bool fieldText(int id, std::string& text) override {
        HWND edit = control(spec_, id);
        if (!edit) return false;
        text = windowText(edit);
        return true;
    }
    void setFieldText(int id, const std::string& text) override {
        if (HWND edit = control(spec_, id)) setText(edit, text);
    }
    void focusField(int id) override {
        if (HWND edit = control(spec_, id)) SetFocus(edit);
    }
    void postCommand(int id) override { ::postCommand(spec_, id); }
    // Posted, so that a report caused by a field losing the focus waits until the focus change is
    // finished.
    void postFieldError(int id) override {
        PostMessageW(spec_.windows->dialog, kReportFieldError, static_cast<WPARAM>(id), 0);
    }
    // EndDialog marks the dialog for closing and returns; it goes away once the message being
    // handled is done. The 0 is not used, as the outcome is in spec.exitCode.
    void close() override { EndDialog(spec_.windows->dialog, 0); }
    void refresh() override { InvalidateRect(spec_.windows->dialog, nullptr, TRUE); }
    void minimize() override { ShowWindow(spec_.windows->dialog, SW_MINIMIZE); }
    // The system gives the activation back to the dialog when the save dialog closes.
    void activate() override {}

  private:
    DialogSpec& spec_;
};

// Lays the dialog out once, in an order that matters: the tab control comes first because pages
// are planned to its width, then all pages are measured, the dialog is sized, the buttons are
// placed, and the first page is shown.
void startDialog(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    HWND dialog = windows.dialog;
    const uint32_t pages = pageCount(spec);
    const int h = static_cast<int>(spec.textHeight);
    beginDialog(spec, *windows.shell);
    hideChoiceGroups(spec);

    RECT client{};
    GetClientRect(dialog, &client);
    const int width = client.right;
    // With a text height of 16 the items start at 38.
    spec.itemTop = static_cast<int>(2.4 * h);
    spec.tabInset = 0;
    // A single page gets a thin line between caption and items, at 33 for a text height of 16;
    // several pages get the tab control instead.
    if (pages < 2) {
        HWND line = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ,
                                    static_cast<int>(0.15 * width), static_cast<int>(2.1 * h),
                                    static_cast<int>(0.7 * width), 2, dialog, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        (void)line;
    } else {
        // Below the page's controls in the z-order, and not painting over them.
        windows.tabs = CreateWindowExW(0, WC_TABCONTROLW, L"",
                                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0,
                                       spec.itemTop, width, client.bottom - spec.itemTop, dialog,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdTabs)),
                                       GetModuleHandleW(nullptr), nullptr);
        SendMessageW(windows.tabs, WM_SETFONT, reinterpret_cast<WPARAM>(windows.font), FALSE);
        for (uint32_t p = 0; p < pages; ++p) {
            // The table of names may be missing, or an entry may be null; the tab then has an
            // empty title.
            const char* name = spec.pageNames ? spec.pageNames[p] : nullptr;
            std::wstring text = toUtf16(name ? name : "");
            TCITEMW tab{};
            tab.mask = TCIF_TEXT;
            // The tab structure wants writable text, and the string must live until the message
            // has returned.
            tab.pszText = text.data();
            SendMessageW(windows.tabs, TCM_INSERTITEMW, p, reinterpret_cast<LPARAM>(&tab));
        }
        SendMessageW(windows.tabs, TCM_SETCURSEL, spec.currentPage, 0);
        // The control turns its own rectangle into that of its pane; the pane's top is then the
        // height of the row of tabs.
        RECT row{0, 0, width, client.bottom - spec.itemTop};
        SendMessageW(windows.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&row));
        spec.tabInset = row.top;
        SetWindowPos(windows.tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        if (HWND captionLine = control(spec, IdCaptionLine)) {
            SendMessageW(captionLine, WM_SETFONT, reinterpret_cast<WPARAM>(windows.font), FALSE);
        }
    }
    updateCaption(spec);
    // Goes through the ids from IdCancel to IdExit, so a new button needs an id in that range to
    // get the font. Ids without a control are passed over.
    for (int id = IdCancel; id <= IdExit; ++id) {
        if (HWND button = control(spec, id)) {
            SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(windows.font), FALSE);
        }
    }

    // The dialog is as high as its longest page.
    spec.contentBottom = 0;
    // The pages become current one after another just to be planned; no control is created.
    // Without the restore below the dialog would open on its last page.
    const uint8_t current = spec.currentPage;
    for (uint32_t p = 0; p < pages; ++p) {
        spec.currentPage = static_cast<uint8_t>(p);
        const PagePlan plan = planShownPage(spec);
        // Pages ending at 180, 240 and 200 give a content height of 240.
        if (plan.bottom > static_cast<int>(spec.contentBottom)) {
            spec.contentBottom = static_cast<uint32_t>(plan.bottom);
        }
    }
    spec.currentPage = current;
    // The client area is the content plus three button heights: 240 + 3 x 28 = 324. The call below
    // adds the frame that the window's styles ask for.
    RECT frame{0, 0, width, 3 * spec.buttonHeight + static_cast<int>(spec.contentBottom)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    // Read again because the window now has its final size.
    GetClientRect(dialog, &client);
    // The tab control was needed for measuring before the height was known, so it is stretched
    // now.
    if (windows.tabs) {
        SetWindowPos(windows.tabs, nullptr, 0, spec.itemTop, width, client.bottom - spec.itemTop,
                     SWP_NOZORDER);
    }

    // Hidden before the button row is laid out, since the row shows the buttons that planButtonRow
    // names.
    const bool exitOnly = spec.mainWindowMode == 'N';
    if (exitOnly) {
        for (int id : {IdOk, IdCancel}) {
            if (HWND button = control(spec, id)) ShowWindow(button, SW_HIDE);
        }
    }
    for (const PlanButton& button : planButtonRow(spec, width)) {
        if (HWND window = control(spec, button.id)) {
            place(window, button.rect);
            ShowWindow(window, SW_SHOW);
        }
    }
    if (spec.mainWindowMode != 'O') {
        if (HWND minimize = control(spec, IdMinimize)) {
            // The button sits at the right edge: at a width of 400 it starts at 355 and is 33
            // wide, so it ends at 388.
            const double f = 0.07;
            SetWindowTextW(minimize, L"__");
            place(minimize, {static_cast<int>(width * (1 - 1.6 * f)), static_cast<int>(0.2 * h),
                             static_cast<int>(1.2 * f * width), static_cast<int>(1.4 * h)});
            ShowWindow(minimize, SW_SHOW);
        }
    }
    // Last, because the page is built for the final window and the spacing set above.
    showFirstPage(spec, *windows.shell);
}

// Shows the menu at the given screen position and posts the chosen command. A description that
// offers nothing gets no menu.
void showBackgroundMenu(DialogSpec& spec, LPARAM at) {
    const std::vector<MenuEntry> entries = backgroundMenu(spec);
    if (entries.empty()) return;
    HMENU menu = CreatePopupMenu();
    for (const MenuEntry& entry : entries) {
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(entry.command),
                    toUtf16(entry.text).c_str());
    }
    // The halves are signed, as a monitor left of or above the main one has negative positions:
    // 0xFFF6 is -10.
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    // A position of -1 means that the menu was asked for by keyboard, so the pointer's place is
    // used.
    if (at == static_cast<LPARAM>(-1)) GetCursorPos(&point);
    // With TPM_RETURNCMD the choice is returned instead of arriving as WM_COMMAND; 0 means that
    // nothing was chosen.
    const int command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0,
                                       spec.windows->dialog, nullptr);
    DestroyMenu(menu);
    if (command) postCommand(spec, command);
}

// Returns TRUE for what it has handled. Where Windows expects a value besides that, it goes into
// DWLP_MSGRESULT before the return.
INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* spec = reinterpret_cast<DialogSpec*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        // Set before startDialog, because control() and createChild find the dialog through it.
        spec->windows->dialog = dialog;
        spec->dialogWindow = registerNativeWindow(dialog);
        // Holds a pointer to the description and uses its windows, so runParameterDialog clears it
        // when the run is over.
        spec->captionChanged = [spec](const std::string& text) {
            if (HWND line = control(*spec, IdCaptionLine)) setText(line, text);
            setText(spec->windows->dialog, text);
        };
        startDialog(*spec);
        return TRUE;
    }
    DialogSpec* spec = specOf(dialog);
    // Messages arrive before WM_INITDIALOG and also after the dialog has ended; both are left to
    // the system.
    if (!spec || !spec->windows || spec->windows->ended) return FALSE;
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            // The value controls occupy 10000 ids, one for each item index. A click on a check box
            // also ends here and needs no action, as its state is fetched by readBackPage.
            if (id >= IdValueControl && id < IdValueControl + 10000) {
                if (code == EN_SETFOCUS) spec->focusedControl = id;
                if (code == EN_KILLFOCUS) {
                    // A dialog that is closing is not held up by a bad field. focusedControl still
                    // names the field during the check and is cleared after it.
                    if (!spec->windows->closing) validateField(*spec, *spec->windows->shell, id);
                    spec->focusedControl = 0;
                }
                return TRUE;
            }
            if (code == BN_CLICKED || code == 0 || code == 1) {
                // The dialog manager sends IDCANCEL for the Esc key; the shared behaviour gets it
                // as IdEscape.
                dialogCommand(*spec, *spec->windows->shell, id == IDCANCEL ? IdEscape : id);
                return TRUE;
            }
            return FALSE;
        }
        case WM_NOTIFY: {
            const auto* note = reinterpret_cast<const NMHDR*>(lParam);
            if (note->idFrom != IdTabs) return FALSE;
            // Sent before the tab changes, while the old page's controls still exist. A result of
            // TRUE keeps the old tab.
            if (note->code == TCN_SELCHANGING) {
                // A bad field keeps its page.
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT,
                                  leavePage(*spec, *spec->windows->shell) ? FALSE : TRUE);
                return TRUE;
            }
            if (note->code == TCN_SELCHANGE) {
                // The tab control has already switched, so its selection is the new page.
                showPage(*spec, *spec->windows->shell,
                         static_cast<int>(SendMessageW(spec->windows->tabs, TCM_GETCURSEL, 0, 0)));
                return TRUE;
            }
            return FALSE;
        }
        case WM_HELP:
            // F1 arrives here, and the help command is posted like those of the other keys.
            postCommand(*spec, IdHelp);
            return TRUE;
        case WM_CONTEXTMENU:
            showBackgroundMenu(*spec, lParam);
            return TRUE;
        case kReportFieldError:
            reportFieldError(*spec, *spec->windows->shell, static_cast<int>(wParam));
            return TRUE;
        case kPostedCommand:
            dialogCommand(*spec, *spec->windows->shell, static_cast<int>(wParam));
            return TRUE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            // Labels, check boxes and options on a page show the tab pane's background.
            if (spec->windows->tabs &&
                GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != IdCaptionLine) {
                SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
                // For the colour messages a dialog procedure returns the brush itself. It is a
                // system brush and must not be deleted.
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
            }
            return FALSE;
        case WM_NCHITTEST: {
            // No title bar: the background drags the dialog.
            const LRESULT hit = DefWindowProcW(dialog, message, wParam, lParam);
            // A hit on the client area is answered as one on the title bar, so Windows moves the
            // dialog. Controls are windows of their own and still get their clicks.
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, hit == HTCLIENT ? HTCAPTION : hit);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// The dialog's keys while the dialog manager runs its loop.
HHOOK keyHook = nullptr;
// A hook procedure is given no data of its own, so the dialog whose keys are filtered has to be a
// global.
DialogSpec* hookedSpec = nullptr;

// Sees messages of the dialog's loop before they reach a control, so the keys work whichever field
// has the focus.
LRESULT CALLBACK keyFilter(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Alt combinations and F10 arrive as WM_SYSKEYDOWN, the other keys as WM_KEYDOWN; both are
    // needed.
    if (code == MSGF_DIALOGBOX && hookedSpec && hookedSpec->windows &&
        (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN)) {
        int modifiers = ModifierNone;
        // A negative key state means that the key is down.
        if (GetKeyState(VK_CONTROL) < 0) modifiers |= ModifierControl;
        if (GetKeyState(VK_MENU) < 0) modifiers |= ModifierAlt;
        if (GetKeyState(VK_SHIFT) < 0) modifiers |= ModifierShift;
        const int command =
            dialogKeyCommand(*hookedSpec, static_cast<unsigned>(msg->wParam), modifiers);
        if (command && command != IdHelp) {  // F1 comes as WM_HELP
            postCommand(*hookedSpec, command);
            // TRUE swallows the key, so the focused control does not get it as well.
            return TRUE;
        }
    }
    return CallNextHookEx(keyHook, code, wParam, lParam);
}

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Falls back to 96, the scale at which sizes stay as they are, and keeps a zero out of the
    // divisions by dpi.
    return dpi > 0 ? dpi : 96;
}

// The description's pixel sizes are those of a display at 96 dots per inch; the dialog grows
// with the display's scale as the template's own font does. Put back when the run ends, so that
// a description run again is not scaled twice.
class ScaledSizes {
  public:
    // The sizes are saved in the initialiser list, before the body changes them. At 144 dots per
    // inch a width of 80 becomes 120.
    ScaledSizes(DialogSpec& spec, int dpi) : spec_(spec), saved_(spec) {
        for (int32_t* size :
             {&spec.buttonWidth, &spec.buttonHeight, &spec.optionExtraWidth, &spec.groupInsetX}) {
            *size = MulDiv(*size, dpi, 96);
        }
    }
    // Assigns the saved numbers instead of dividing back, so rounding cannot creep in from run to
    // run.
    ~ScaledSizes() {
        spec_.buttonWidth = saved_.buttonWidth;
        spec_.buttonHeight = saved_.buttonHeight;
        spec_.optionExtraWidth = saved_.optionExtraWidth;
        spec_.groupInsetX = saved_.groupInsetX;
    }

  private:
    // Copies just the four numbers that are scaled; other changes made to the description during
    // the run survive.
    struct Sizes {
        explicit Sizes(const DialogSpec& s)
            : buttonWidth(s.buttonWidth),
              buttonHeight(s.buttonHeight),
              optionExtraWidth(s.optionExtraWidth),
              groupInsetX(s.groupInsetX) {}
        int32_t buttonWidth, buttonHeight, optionExtraWidth, groupInsetX;
    };
    DialogSpec& spec_;
    Sizes saved_;
};

// The caller owns the font and deletes it. A size of 0 or less stands for 16, which at 144 dots
// per inch asks for a height of 24.
HFONT createDialogFont(const DialogSpec& spec, int dpi) {
    // The size is the character height, as a negative height asks for it.
    const int size = MulDiv(spec.fontSize > 0 ? spec.fontSize : 16, dpi, 96);
    return CreateFontW(-size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS,
                       toUtf16(spec.fontName ? spec.fontName : "").c_str());
}

}  // namespace

// The locals here serve the whole run, as the dialog call returns only when the dialog has ended.
// Everything put into the description that points at them is taken out again before the return.
int runParameterDialog(WindowHandle owner, DialogSpec& spec) {
    // The tab control's window class must be registered before startDialog creates one.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    DialogWindows windows;
    Win32DialogShell shell(spec);
    windows.shell = &shell;
    spec.windows = &windows;
    const int dpi = screenDpi();
    windows.font = createDialogFont(spec, dpi);
    {
        // The height of one line in the dialog font, which startDialog uses as its unit for the
        // vertical spacing.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, windows.font);
        SIZE size{};
        GetTextExtentPoint32W(dc, L"Abc", 3, &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        spec.textHeight = static_cast<uint32_t>(size.cy);
    }
    // The template is in dialog units, which the system scales itself.
    const TemplateBlock bytes = buildDialogTemplate(
        spec, static_cast<uint32_t>(MulDiv(static_cast<int>(spec.textHeight), 96, dpi)));
    // Placed after the template is built, which takes the unscaled sizes, and before the dialog
    // lays itself out in real pixels. Scaled earlier, the template's sizes would grow twice.
    ScaledSizes scaled(spec, dpi);
    // The template must be DWORD-aligned; the block is a byte array.
    std::vector<DWORD> aligned((bytes.size() + 3) / 4);
    // The length is rounded up to whole DWORDs: 10 bytes take 3, and the bytes left over stay
    // zero.
    std::memcpy(aligned.data(), bytes.data(), bytes.size());

    // Saved because a dialog can be opened from another one; the outer dialog needs its keys back
    // afterwards.
    DialogSpec* previousSpec = hookedSpec;
    HHOOK previousHook = keyHook;
    hookedSpec = &spec;
    // The hook covers this thread alone. If it cannot be set the dialog still runs, without these
    // keys.
    keyHook = SetWindowsHookExW(WH_MSGFILTER, keyFilter, nullptr, GetCurrentThreadId());
    DialogBoxIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(aligned.data()),
        static_cast<HWND>(nativeWindow(owner)), dialogProc, reinterpret_cast<LPARAM>(&spec));
    // Removed while keyHook still holds this run's handle; the outer one is put back after that.
    if (keyHook) UnhookWindowsHookEx(keyHook);
    keyHook = previousHook;
    hookedSpec = previousSpec;

    // Zero if the dialog was never created, since WM_INITDIALOG is what registers it.
    if (spec.dialogWindow) unregisterNativeWindow(spec.dialogWindow);
    spec.dialogWindow = kNoWindow;
    spec.captionChanged = nullptr;
    spec.focusedControl = 0;
    // Detached before the state is ended, so the description no longer leads to windows that are
    // about to go.
    spec.windows = nullptr;
    endDialog(windows);
    // The dialog and its controls are destroyed by now, so no window still draws with the font.
    DeleteObject(windows.font);
    return 0;
}
