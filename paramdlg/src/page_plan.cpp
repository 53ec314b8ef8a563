/*
 * Computes where the controls of a dialog page and its button row go, without creating them. The
 * page pass turns percentages and the text height into sizes, then walks the items downwards, each
 * one moving y on by the height it used. Items with radio buttons go through a helper that also
 * reports where the last button ended, so that an edit box can follow it. Both planners write to
 * the description they are given: the group inset in one, a reduced button width in the other.
 */
#include "paramdlg/page_plan.h"

#include <algorithm>
#include <cstring>

#include "paramdlg/dialog_layout.h"
#include "paramdlg/field_values.h"

namespace {

struct ChoiceLabel {
    std::string title;
    std::vector<std::string> options;
};

// "Title:A,B,C": options up to the first empty name, at most a group's radio buttons. A label
// without ':' is one option named as the whole label.
ChoiceLabel parseChoiceLabel(const char* label) {
    // A null label acts as an empty one and yields a single option with an empty name.
    std::string text = label ? label : "";
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return {text, {text}};
    ChoiceLabel parsed{text.substr(0, colon), {}};
    std::size_t start = colon + 1;
    while (static_cast<int>(parsed.options.size()) < kOptionsPerGroup) {
        const std::size_t comma = text.find(',', start);
        // After a closing comma start equals the text's length, which substr allows; the name is
        // then empty and ends the list.
        std::string name = text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (name.empty()) break;
        parsed.options.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parsed;
}

struct Metrics {
    int h, xControl, wControl, xLabel, wLabel, hControl, row, optionRow;
};

// Lays out choice group g at row y into item; returns the row's advance.
int planChoiceGroup(DialogSpec& spec, int g, const DialogItem& source, int y, const Metrics& m,
                    const TextWidth& textWidth, PlanItem& item, int* afterLastOption,
                    int* optionRowTop) {
    const int groupWidth = m.wControl + m.wLabel;
    int advance = static_cast<int>(2.2 * m.hControl);
    // The message does not stop the layout; the group is still planned.
    if (g > 9) showErrorBox("Too many group items on pagekit dlg page.");
    ChoiceLabel parsed = parseChoiceLabel(source.label);
    item.group = g;
    item.groupTitle = parsed.title;
    int x = m.xControl + spec.groupInsetX;
    int rowTop = y + spec.groupInsetY;
    for (std::size_t k = 0; k < parsed.options.size(); ++k) {
        const int width = textWidth(parsed.options[k]) + spec.optionExtraWidth;
        if (x + width > groupWidth + spec.groupInsetX) {
            x = m.xControl + spec.groupInsetX;
            // A new row lowers the options and adds to the advance, so the group's rectangle and
            // the items below make room for it.
            rowTop += m.optionRow;
            advance += m.optionRow;
        }
        // Each group owns kOptionsPerGroup consecutive ids, so a button's group and option can be
        // told from its id.
        item.options.push_back({IdRadioButton + kOptionsPerGroup * g + static_cast<int>(k),
                                parsed.options[k],
                                {x, rowTop, width, m.hControl}});
        x += width + spec.optionGap;
    }
    item.groupRect = {m.xControl, y, groupWidth, advance - m.h / 2};
    *afterLastOption = x;
    *optionRowTop = rowTop;
    return advance;
}

}  // namespace

PagePlan planPage(DialogSpec& spec, int pageWidth, const TextWidth& textWidth) {
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
    Metrics m{};
    m.h = static_cast<int>(spec.textHeight);
    m.xControl = static_cast<int>(pageWidth * 0.01 * spec.controlLeftPercent);
    m.wControl = static_cast<int>(pageWidth * 0.01 * spec.controlWidthPercent);
    m.xLabel = static_cast<int>(pageWidth * 0.01 * spec.labelLeftPercent);
    m.wLabel = static_cast<int>(pageWidth * 0.01 * spec.labelWidthPercent);
    // The sizes are cut to whole numbers step by step: a text height of 16 gives controls of 20,
    // rows of 26 and option rows of 19.
    m.hControl = static_cast<int>(1.3 * m.h);
    m.row = static_cast<int>(1.3 * m.hControl);
    m.optionRow = static_cast<int>(1.2 * m.h);
    spec.groupInsetY = static_cast<int>(0.9 * m.h);

    PagePlan plan;
    int y = static_cast<int>(0.6 * m.h) + spec.tabInset + spec.itemTop;
    // Groups are counted per page, so radio button ids start over on each page.
    int g = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const DialogItem& source = spec.items[first + k];
        const uint32_t kind = itemKind(source);
        PlanItem item;
        item.index = first + k;
        int advance = m.row;
        // The flag counts before the kind, so a yes/no item carrying it is still laid out as a
        // choice with an edit box.
        if (kind == KindChoice || (source.flags & FlagWithChoice)) {
            int afterLast = 0, rowTop = 0;
            advance =
                planChoiceGroup(spec, g++, source, y, m, textWidth, item, &afterLast, &rowTop);
            item.labelShown = false;
            if (kind == KindChoice) {
                item.control = PlanChoice;
                item.controlRect = {m.xControl, y, m.wControl + m.wLabel, 2 * m.hControl};
            } else {
                item.control = PlanChoiceEdit;
                item.controlRect = {afterLast, rowTop, static_cast<int>(afterLast / 2.5),
                                    2 * m.hControl - static_cast<int>(1.2 * m.hControl)};
            }
        } else if (kind == KindYesNo || kind == KindSwitch) {
            item.control = PlanCheck;
            item.controlRect = {m.xControl, y, m.wControl + m.wLabel, m.hControl};
            item.labelShown = false;
        } else {
            item.control = PlanEdit;
            item.controlRect = {m.xControl, y, m.wControl, m.hControl};
        }
        item.labelRect = {m.xLabel, y + m.h / 4, m.wLabel, item.controlRect.cy};
        plan.items.push_back(std::move(item));
        y += advance;
    }
    plan.bottom = y;
    return plan;
}

std::vector<PlanButton> planButtonRow(DialogSpec& spec, int clientWidth) {
    const bool exitOnly = spec.mainWindowMode == 'N';
    std::vector<int> ids;
    if (spec.hasGoButton) ids.push_back(IdGo);
    if (spec.hasSaveButton) ids.push_back(IdSave);
    if (spec.hasReadButton) ids.push_back(IdRead);
    if (spec.hasOpenButton) ids.push_back(IdOpen);
    if (spec.hasPrefsButton) ids.push_back(IdPrefs);
    if (exitOnly) {
        ids.push_back(IdExit);
    } else {
        ids.push_back(IdOk);
        ids.push_back(IdCancel);
    }
    // There is at least one button, Exit or OK, so n is never zero below.
    const int n = static_cast<int>(ids.size());
    // Five buttons of width 80 in a client width of 300 shrink to 54, the gap becomes 30 / 6 = 5,
    // and they start at 5, 64, 123, 182 and 241. Without the shrinking the unsigned subtraction
    // for the gap would wrap.
    if (n * spec.buttonWidth > clientWidth)
        spec.buttonWidth = static_cast<int>(0.9 * clientWidth / n);
    const uint32_t gap =
        (static_cast<uint32_t>(clientWidth) - static_cast<uint32_t>(n * spec.buttonWidth)) /
        static_cast<uint32_t>(n + 1);
    const int rowY =
        static_cast<int>(static_cast<uint32_t>(spec.buttonHeight) / 2 + spec.contentBottom);
    std::vector<PlanButton> row;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        row.push_back({ids[k],
                       {static_cast<int>(gap + k * (gap + spec.buttonWidth)), rowY,
                        spec.buttonWidth, static_cast<int>(1.3 * spec.buttonHeight)}});
    }
    return row;
}
