#pragma once
// The fixed controls every parameter dialog starts from, as plain data: the bottom-row buttons,
// the caption line and eleven choice groups of fifteen radio buttons. The controls of the items
// are made page by page while the dialog runs. Positions are dialog units of the layout's
// typeface at its point size; texts are 8-bit, code page 1252. A shell realises the value: on
// Windows through the serialized template (dialog_template.h), on Qt as widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "paramdlg/dialog_spec.h"

// Window and control styles, in the system's own bits.
inline constexpr uint32_t kStylePopup = 0x80000000, kStyleChild = 0x40000000,
                          kStyleVisible = 0x10000000, kStyleBorder = 0x00800000,
                          kStyleSysMenu = 0x00080000, kStyleGroup = 0x00020000,
                          kStyleTabStop = 0x00010000, kStyleModalFrame = 0x80, kStyleSetFont = 0x40;
inline constexpr uint32_t kButtonDefPush = 0x1, kButtonGroupBox = 0x7, kButtonAutoRadio = 0x9,
                          kStaticCenter = 0x1;
inline constexpr uint32_t kButtonTypeMask = 0xf;
// Predefined window classes.
inline constexpr uint16_t kClassButton = 0x0080, kClassStatic = 0x0082;

// Control ids of the layout and the pages.
enum ControlId : int {
    IdEscape = 2,
    IdCancel = 50002,
    IdOk = 50003,
    IdGo = 50004,
    IdRead = 50005,
    IdSave = 50006,
    IdTabs = 50009,
    IdOpen = 50012,
    IdPrefs = 50013,
    IdMinimizeHidden = 50014,
    IdExit = 50015,
    IdMinimize = 50016,
    IdHelp = 50017,  // commands without a button: a key or the background's menu
    IdAbout = 50018,
    IdCaptionLine = 51011,
    IdGroupBox = 41000,      // + g, g = 0 to 10
    IdRadioButton = 41011,   // + 15 g + j
    IdValueControl = 31000,  // + item index
    IdLabel = 21000,         // + item index
};

inline constexpr int kChoiceGroups = 11;  // the first ten are usable
inline constexpr int kOptionsPerGroup = 15;

struct DialogControl {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint16_t classAtom = 0;  // kClassButton or kClassStatic
    std::string title;
};

struct DialogLayout {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string title;
    uint16_t pointSize = 0;
    std::string typeface;
    // The dialog gets controls for the first createdCount entries only; the rest of group 10
    // is laid out but never becomes a control, so ten choice groups are usable.
    uint16_t createdCount = 0;
    std::vector<DialogControl> controls;
};

// The layout for spec with text height h; stores h into buttonHeight and
// trunc(3.6 h) into buttonWidth, as the pages need them.
DialogLayout buildDialogLayout(DialogSpec& spec, uint32_t textHeight);
