#pragma once
// The in-memory dialog template every parameter dialog starts from: a header and item records
// in the Win32 in-memory layout (little-endian, 16-bit words, UTF-16 texts, records aligned to
// 4 bytes), written into one zero-filled block of 8192 bytes. It holds only the fixed controls:
// the bottom-row buttons, the caption line and eleven choice groups of fifteen radio buttons.
// The dialog manager creates controls for the first itemCount records only.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "paramdlg/dialog_spec.h"

inline constexpr std::size_t kTemplateSize = 8192;
inline constexpr uint16_t kTemplateItemCount = 172;

// Window and control styles as the template stores them.
inline constexpr uint32_t kStylePopup = 0x80000000, kStyleChild = 0x40000000,
                          kStyleVisible = 0x10000000, kStyleBorder = 0x00800000,
                          kStyleSysMenu = 0x00080000, kStyleGroup = 0x00020000,
                          kStyleTabStop = 0x00010000, kStyleModalFrame = 0x80, kStyleSetFont = 0x40;
inline constexpr uint32_t kButtonDefPush = 0x1, kButtonGroupBox = 0x7, kButtonAutoRadio = 0x9,
                          kStaticCenter = 0x1;
inline constexpr uint16_t kClassButton = 0x0080, kClassStatic = 0x0082;

// Control ids of the template and the pages.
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

using TemplateBlock = std::array<uint8_t, kTemplateSize>;

// Writes the template for the description with text height h; stores h into buttonHeight and
// trunc(3.6 h) into buttonWidth, as the layout needs them.
TemplateBlock buildDialogTemplate(DialogSpec& spec, uint32_t textHeight);

struct TemplateControl {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint16_t classAtom = 0;  // kClassButton or kClassStatic
    std::u16string title;
};

struct DialogTemplate {
    uint32_t style = 0;
    uint16_t itemCount = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string title;
    uint16_t pointSize = 0;
    std::u16string typeface;
    std::vector<TemplateControl> controls;  // the first itemCount records
};

// Reads a block as the dialog manager does; false when a record would run past the block.
bool readDialogTemplate(std::span<const uint8_t> block, DialogTemplate& out);
