#pragma once
// Where the controls of a page and the bottom-row buttons go, in pixels of the dialog's client
// area, whatever toolkit makes them: the text height and the width of a text in the dialog font
// come from the toolkit, the rest is arithmetic on the description.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "paramdlg/dialog_spec.h"

struct PlanRect {
    int x = 0, y = 0, cx = 0, cy = 0;
    friend bool operator==(const PlanRect&, const PlanRect&) = default;
};

enum PlanControl {
    PlanEdit,        // a text or number field
    PlanCheck,       // a yes/no or on/off check box labelled with the item
    PlanChoice,      // a choice group only; the item's own control stays hidden
    PlanChoiceEdit,  // a number with a choice: the group, and the field after its last option
};

struct PlanOption {
    int id = 0;  // the radio button of the layout
    std::string text;
    PlanRect rect;
};

struct PlanItem {
    uint32_t index = 0;  // in the item table
    PlanControl control = PlanEdit;
    PlanRect controlRect;
    PlanRect labelRect;
    bool labelShown = true;
    int group = -1;  // choice group of the layout, or -1
    std::string groupTitle;
    PlanRect groupRect;
    std::vector<PlanOption> options;
};

struct PagePlan {
    std::vector<PlanItem> items;
    int bottom = 0;  // the row below the last item
};

using TextWidth = std::function<int(std::string_view text)>;

// The page currentPage of spec on a page pageWidth pixels wide. Sets spec.groupInsetY as the
// pages use it; reports a page with more than ten choice groups in the toolkit's error box.
PagePlan planPage(DialogSpec& spec, int pageWidth, const TextWidth& textWidth);

struct PlanButton {
    int id = 0;
    PlanRect rect;
};

// The bottom row under contentBottom in a dialog clientWidth pixels wide: Go, Save, Read, Open,
// Prefs as the description has them, then OK and Cancel, or Exit alone in mode 'N'. Narrows
// spec.buttonWidth when the row would not fit.
std::vector<PlanButton> planButtonRow(DialogSpec& spec, int clientWidth);
