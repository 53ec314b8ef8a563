/*
 * Builds the About box as a dialog template in memory and runs it modally. TemplateWriter lays the
 * template down as 16-bit words in the order the dialog manager reads them: header, title, font,
 * then the controls. When the box opens, aboutProc has fitToTexts measure the two text lines in
 * the font really in use and widen the box if they need more room. The control ids tie the two
 * halves together, since the fitting finds the controls by the ids the template gave them.
 */
#include "about_box.h"

#include <algorithm>
#include <cstring>

#include "appmodel/shell_state.h"
#include "platform/utf16.h"
#include "sweepmix/version.h"

namespace {

// The ids the Linux program's box gives its controls too.
constexpr WORD kIdTitleText = 1006;
constexpr WORD kIdNoticeText = 1007;
constexpr WORD kIdIcon = 1008;
// Dialog units: wide enough for the notice in the dialog font.
constexpr short kBoxWidth = 220, kBoxHeight = 64;
constexpr WORD kButtonClass = 0x0080, kStaticClass = 0x0082;

// Collects a dialog template word by word. Nothing is checked against the format, so the order of
// the calls is the format.
class TemplateWriter {
  public:
    void word(WORD value) { words_.push_back(value); }
    // Low word first, the order in which a 32-bit value lies in memory on Windows.
    void dword(DWORD value) {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(std::string_view utf8) {
        for (wchar_t c : toUtf16(utf8)) word(static_cast<WORD>(c));
        word(0);
    }
    // An odd count of words ends halfway through a DWORD: 5 words are 10 bytes, and one zero word
    // brings them to 12.
    void alignToDword() {
        if (words_.size() % 2) word(0);
    }
    // Writes one control, which must start on a DWORD boundary. The word 0xFFFF announces that a
    // number follows instead of a string: first the predefined window class, then, when resource
    // is not 0, the resource id that takes the place of the title.
    void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD windowClass,
              std::string_view title, WORD resource = 0) {
        alignToDword();
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0);
        for (short value : {x, y, cx, cy}) word(static_cast<WORD>(value));
        word(id);
        word(0xFFFF);
        word(windowClass);
        if (resource) {
            word(0xFFFF);
            word(resource);
        } else {
            text(title);
        }
        word(0);  // no creation data
    }
    // Returned as 32-bit values so that the buffer itself is DWORD-aligned; the padding beforehand
    // makes the halving exact, so the copy fills it completely.
    std::vector<std::uint32_t> bytes() {
        alignToDword();
        std::vector<std::uint32_t> out(words_.size() / 2);
        std::memcpy(out.data(), words_.data(), words_.size() * sizeof(WORD));
        return out;
    }

  private:
    std::vector<WORD> words_;
};

// Gives a control's rectangle in the box's client coordinates, which SetWindowPos expects for a
// child. GetWindowRect answers in screen coordinates, and the RECT is converted as two points.
RECT childRect(HWND box, int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(box, id), &rect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The texts in whatever font the system gave the box: wider ones widen it, the button stays in
// the middle.
void fitToTexts(HWND box) {
    HDC dc = GetDC(box);
    // A fresh device context holds the system's stock font, so without this the widths would not
    // be those the controls draw.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (int id : {kIdTitleText, kIdNoticeText}) {
        wchar_t text[256] = {};
        const int length = GetDlgItemTextW(box, id, text, 256);
        SIZE size{};
        GetTextExtentPoint32W(dc, text, length, &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    RECT margin{0, 0, 8, 0};
    // Turns 8 horizontal dialog units into pixels of the box's font, left in margin.right.
    MapDialogRect(box, &margin);
    const RECT text = childRect(box, kIdNoticeText);
    // With a widest text of 300 pixels, a margin of 14 and a control 280 wide, grow is 34: the
    // texts gain 34, the button moves right by 17, and the frame starts 17 further left and is 34
    // wider, so the box keeps its centre.
    const int grow = widest + margin.right - (text.right - text.left);
    if (grow <= 0) return;
    for (int id : {kIdTitleText, kIdNoticeText}) {
        const RECT r = childRect(box, id);
        SetWindowPos(GetDlgItem(box, id), nullptr, 0, 0, r.right - r.left + grow, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    const RECT ok = childRect(box, IDOK);
    SetWindowPos(GetDlgItem(box, IDOK), nullptr, ok.left + grow / 2, ok.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    RECT frame{};
    GetWindowRect(box, &frame);
    SetWindowPos(box, nullptr, frame.left - grow / 2, frame.top, frame.right - frame.left + grow,
                 frame.bottom - frame.top, SWP_NOZORDER);
}

// Escape and the close box arrive as IDCANCEL, so they end the box just as OK does. TRUE for
// WM_INITDIALOG lets the system set the first focus.
INT_PTR CALLBACK aboutProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            fitToTexts(box);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(box, IDOK);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

std::string aboutTitleLine() {
    return std::string(kProductTitle) + ", Version " + kSweepmixVersion;
}

std::string aboutNotice() {
    return std::string("Free software by the SweepMix authors, built ") + __DATE__;
}

std::vector<std::uint32_t> aboutBoxTemplate() {
    TemplateWriter t;
    // DS_SETFONT obliges the template to carry a point size and a face name right after the title.
    t.dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.dword(0);
    // Must equal the number of item calls below, because the dialog manager reads exactly this
    // many controls.
    t.word(4);  // items
    for (short value : {short{0}, short{0}, kBoxWidth, kBoxHeight})
        t.word(static_cast<WORD>(value));
    t.word(0);  // no menu
    t.word(0);  // the dialog class
    t.text(std::string("About ") + kProductTitle);
    t.word(9);
    t.text("MS Shell Dlg");
    t.item(SS_ICON, 10, 10, 20, 20, kIdIcon, kStaticClass, "", 1);
    t.item(SS_CENTER, 40, 10, kBoxWidth - 50, 10, kIdTitleText, kStaticClass, aboutTitleLine());
    t.item(SS_CENTER, 40, 24, kBoxWidth - 50, 10, kIdNoticeText, kStaticClass, aboutNotice());
    // Centred at (220 - 50) / 2 = 85; the top at 43 and a height of 14 leave 7 units below the
    // button.
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, (kBoxWidth - 50) / 2, kBoxHeight - 21, 50, 14, IDOK,
           kButtonClass, "OK");
    return t.bytes();
}

void runAboutBox(HWND owner) {
    // Held in a local for the whole modal call, which returns once the box has closed.
    const std::vector<std::uint32_t> bytes = aboutBoxTemplate();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, aboutProc,
                            0);
}
