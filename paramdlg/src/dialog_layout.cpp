/*
 * Computes the dialog's controls as a plain DialogLayout value, with no window involved.
 * buildDialogLayout derives the button size from the text height, stores it in the spec, and then
 * appends the buttons, the caption line and the choice groups through add(). The order matters:
 * createdCount covers only the first controls in the list, so an entry added or moved changes
 * which ones are created.
 */
#include "paramdlg/dialog_layout.h"

#include <utility>

#include "paramdlg/caption.h"

namespace {

// Records 1 to 11, choice groups 0 to 9 and the box of group 10 (with no Go button, also the
// first radio button of group 10).
constexpr uint16_t kCreatedControls = 172;
constexpr uint16_t kLayoutPointSize = 8;
constexpr char kLayoutTypeface[] = "MS Sans Serif";

struct Rect {
    int32_t x, y, cx, cy;
};

// Positions mixed from pixel measures may not fit a 16-bit field; they wrap as the template
// stores them.
int16_t field(int32_t v) { return static_cast<int16_t>(v); }

void add(DialogLayout& layout, uint32_t style, Rect r, int id, uint16_t classAtom,
         std::string title) {
    layout.controls.push_back({style, field(r.x), field(r.y), field(r.cx), field(r.cy),
                               static_cast<uint16_t>(id), classAtom, std::move(title)});
}

}  // namespace

DialogLayout buildDialogLayout(DialogSpec& spec, uint32_t textHeight) {
    const int32_t h = static_cast<int32_t>(textHeight);
    // For a text height of 13 the button is 46 wide (46.8 cut). In a dialog of 238 by 258 that
    // gives x1 = (238 - 92) / 3 = 48 and y1 = 238.
    const int32_t b = static_cast<int32_t>(3.6 * h);
    spec.buttonHeight = h;
    spec.buttonWidth = b;
    const int32_t x1 = (spec.width - 2 * b) / 3;
    const int32_t y1 = static_cast<int32_t>(spec.height - 1.5 * h);
    // The caption line holds 255 characters; a longer caption is cut so the template always
    // fits its block.
    std::string caption = spec.caption ? spec.caption : "";
    if (caption.size() > kMaxCaptionLength) caption.resize(kMaxCaptionLength);

    DialogLayout layout;
    layout.style = kStylePopup | kStyleBorder | kStyleSysMenu | kStyleModalFrame | kStyleSetFont;
    layout.x = field(spec.left);
    layout.y = field(spec.top);
    layout.cx = field(spec.width);
    layout.cy = field(spec.height);
    layout.title = caption;
    layout.pointSize = kLayoutPointSize;
    layout.typeface = kLayoutTypeface;
    layout.createdCount = kCreatedControls;

    const uint32_t shown = kStyleChild | kStyleVisible;
    const Rect bottom{x1, y1, b, h};
    const Rect hidden{1, 1, 20, 20};
    // Go and OK share one rectangle. Without Go the list is one entry shorter, so the fixed count
    // reaches one control further.
    if (spec.hasGoButton) {
        add(layout, shown | kStyleTabStop | kButtonDefPush, bottom, IdGo, kClassButton, "&Go");
        add(layout, shown | kStyleTabStop, bottom, IdOk, kClassButton, "OK");
    } else {
        add(layout, shown | kStyleTabStop | kButtonDefPush, bottom, IdOk, kClassButton, "OK");
    }
    // Leaves equal gaps: with b = 46 and x1 = 48 Cancel starts at 142, 48 after the end of the
    // first button.
    add(layout, shown | kStyleTabStop, {b + 2 * x1, y1, b, h}, IdCancel, kClassButton, "Cancel");
    // The buttons from here to Save lack kStyleVisible, so they are created but start hidden.
    add(layout, kStyleChild, hidden, IdExit, kClassButton, "E&xit");
    add(layout, kStyleChild, hidden, IdOpen, kClassButton, "&Open");
    add(layout, kStyleChild, hidden, IdMinimize, kClassButton, "Minimi&ze");
    add(layout, kStyleChild, hidden, IdMinimizeHidden, kClassButton, "Mi&nimize");
    add(layout, kStyleChild, hidden, IdPrefs, kClassButton, "&Prefs.");
    add(layout, kStyleChild, hidden, IdRead, kClassButton, "&Read");
    add(layout, kStyleChild, {1, 1, 2, 2}, IdSave, kClassButton, "&Save");
    // Centred over the middle 80 percent: a width of 238 gives x 23 and width 190.
    add(layout, shown | kStaticCenter,
        {static_cast<int32_t>(0.1 * spec.width), static_cast<int32_t>(0.4 * h),
         static_cast<int32_t>(0.8 * spec.width), h},
        IdCaptionLine, kClassStatic, caption);
    // By the count in kCreatedControls a group is one box and 15 radio buttons: 11 + 10 * 16 + 1 =
    // 172. All groups lie on the same place.
    for (int g = 0; g < kChoiceGroups; ++g) {
        add(layout, shown | kStyleGroup | kButtonGroupBox,
            {10, 30, spec.width - 20, 8 * spec.buttonHeight}, IdGroupBox + g, kClassButton,
            "empty");
        // Ids run on from group to group, so option 3 of group 2 is IdRadioButton + 33. With b =
        // 46 the buttons start at 20, 89 and 158, each 59 wide.
        for (int j = 0; j < kOptionsPerGroup; ++j) {
            add(layout, shown | kButtonAutoRadio,
                {static_cast<int32_t>(1.5 * j * b + 20), 42, static_cast<int32_t>(1.3 * b), h},
                IdRadioButton + kOptionsPerGroup * g + j, kClassButton, "mt");
        }
    }
    return layout;
}
