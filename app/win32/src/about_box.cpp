#include "about_box.h"

#include <cstring>

#include "appmodel/shell_state.h"
#include "platform_win32/utf16_text.h"
#include "sweepmix/version.h"

namespace {

// The ids the Linux program's box gives its controls too.
constexpr WORD kIdTitleText = 1006;
constexpr WORD kIdNoticeText = 1007;
constexpr WORD kIdIcon = 1008;
// Dialog units: wide enough for the notice in the dialog font.
constexpr short kBoxWidth = 220, kBoxHeight = 64;
constexpr WORD kButtonClass = 0x0080, kStaticClass = 0x0082;

class TemplateWriter {
  public:
    void word(WORD value) { words_.push_back(value); }
    void dword(DWORD value) {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(std::string_view utf8) {
        for (wchar_t c : utf16Text(utf8)) word(static_cast<WORD>(c));
        word(0);
    }
    void alignToDword() {
        if (words_.size() % 2) word(0);
    }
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
    std::vector<std::uint32_t> bytes() {
        alignToDword();
        std::vector<std::uint32_t> out(words_.size() / 2);
        std::memcpy(out.data(), words_.data(), words_.size() * sizeof(WORD));
        return out;
    }

  private:
    std::vector<WORD> words_;
};

INT_PTR CALLBACK aboutProc(HWND box, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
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
    t.dword(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.dword(0);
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
    t.item(BS_DEFPUSHBUTTON | WS_TABSTOP, (kBoxWidth - 50) / 2, kBoxHeight - 21, 50, 14, IDOK,
           kButtonClass, "OK");
    return t.bytes();
}

void runAboutBox(HWND owner) {
    const std::vector<std::uint32_t> bytes = aboutBoxTemplate();
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                            reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, aboutProc,
                            0);
}
