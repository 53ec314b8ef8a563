/*
 * Builds the controls of the shown page from a page plan, copies their state back into the items'
 * values and removes them again. buildPage makes a value control and a label per planned item and
 * registers both under ids derived from the item index; readBackPage and destroyPage find them
 * again through those ids, over the range pageSlice gives. Group boxes and radio buttons are
 * looked up, not created, so here they are filled, shown and hidden. spec.windows must be set
 * throughout, and a page has to be read back before it is destroyed, as the entries live in the
 * widgets until then.
 */
#include "paramdlg_qt/page_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <cstring>
#include <string>
#include <vector>

#include "paramdlg/dialog_layout.h"
#include "paramdlg/field_values.h"
#include "paramdlg_qt/dialog_font.h"
#include "paramdlg_qt/dialog_windows.h"

namespace {

// Number texts read from an edit box hold at most this many characters.
constexpr int kNumberTextLimit = 298;

QWidget* pageParent(DialogSpec& spec) { return spec.windows->dialog; }

// The id is stored on the widget as well, so code that holds just the widget can tell which
// control it is. Registering an id a second time replaces the earlier entry.
void registerControl(DialogSpec& spec, int id, QWidget* widget) {
    widget->setProperty("controlId", id);
    spec.windows->controls[id] = widget;
}

// How many option characters a choice item uses: all of choices, or three with FlagWithChoice.
size_t optionCharCount(const DialogItem& item) {
    if (!item.choices) return 0;
    size_t n = std::strlen(item.choices);
    // With FlagWithChoice the fourth character is the stored selection, not an option: "ABCB"
    // counts as three options, with B selected.
    if (item.flags & FlagWithChoice) n = std::min<size_t>(n, 3);
    // A longer string would run into the radio ids of the next group, as the groups lie
    // kOptionsPerGroup apart.
    return std::min<size_t>(n, kOptionsPerGroup);
}

// Checks the button whose option character equals value and clears the others. A value that
// matches no option leaves the whole group unchecked.
void setGroupChecks(DialogSpec& spec, int g, const DialogItem& item, char value) {
    QButtonGroup* group = g < kChoiceGroups ? spec.windows->choiceGroups[g] : nullptr;
    if (group) group->setExclusive(false);  // an exclusive group cannot clear its checked button
    for (size_t l = 0; l < optionCharCount(item); ++l) {
        auto* radio = dialogControlAs<QRadioButton>(
            spec, IdRadioButton + kOptionsPerGroup * g + static_cast<int>(l));
        if (radio) radio->setChecked(item.choices[l] == value);
    }
    if (group) group->setExclusive(true);
}

void place(QWidget* widget, const PlanRect& rect) {
    widget->setGeometry(rect.x, rect.y, rect.cx, rect.cy);
}

// Takes text, font and position from the plan. Radio buttons the plan does not name are left as
// they are, so they have to be hidden already, which destroyPage sees to between pages.
void showChoiceGroup(DialogSpec& spec, const PlanItem& planned) {
    if (auto* box = dialogControlAs<QGroupBox>(spec, IdGroupBox + planned.group)) {
        box->setTitle(QString::fromStdString(planned.groupTitle));
        box->setFont(spec.windows->font);
        box->show();
        place(box, planned.groupRect);
    }
    for (const PlanOption& option : planned.options) {
        if (auto* radio = dialogControlAs<QRadioButton>(spec, option.id)) {
            radio->setText(QString::fromStdString(option.text));
            radio->setFont(spec.windows->font);
            place(radio, option.rect);
            radio->show();
        }
    }
}

// The dialog becomes the parent and so owns the edit box. A text already longer than maxLength is
// cut by setMaxLength.
QLineEdit* makeEdit(DialogSpec& spec, const std::string& text, int maxLength) {
    auto* edit = new QLineEdit(QString::fromStdString(text), pageParent(spec));
    edit->setMaxLength(maxLength);
    return edit;
}

// The item's own control, with its value.
QWidget* makeControl(DialogSpec& spec, const PlanItem& planned) {
    const uint32_t t = planned.index;
    DialogItem& item = spec.items[t];
    const uint32_t kind = itemKind(item);
    std::string text;
    switch (planned.control) {
        // The radio buttons show a choice; this frame just fills the item's slot among the
        // registered controls. buildPage keeps it hidden, and readBackPage takes the value from
        // the buttons.
        case PlanChoice: {
            auto* placeholder = new QFrame(pageParent(spec));
            placeholder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return placeholder;
        }
        case PlanChoiceEdit:
            formatFieldValue(spec, text, t);
            return makeEdit(spec, text, kNumberTextLimit);
        case PlanCheck: {
            auto* box = new QCheckBox(QString::fromStdString(item.label ? item.label : ""),
                                      pageParent(spec));
            if (kind == KindYesNo) {
                box->setChecked(*static_cast<char*>(item.value) == 'Y');
            } else {
                formatFieldValue(spec, text, t);
                // Any formatted value that does not begin with 0 counts as on, so a 5 is shown
                // checked; readBackPage then stores it as 1.
                box->setChecked(!text.empty() && text[0] != '0');
            }
            return box;
        }
        case PlanEdit:
            break;
    }
    if (kind == KindText) {
        text = std::string(itemText(item));
    } else if (kind == KindInteger || kind == KindReal) {
        formatFieldValue(spec, text, t);
    }
    // A text never grows past its buffer; numbers are read up to the edit-box limit.
    return makeEdit(spec, text,
                    kind == KindText && item.valueSize > 0 ? static_cast<int>(item.valueSize) - 1
                                                           : kNumberTextLimit);
}

}  // namespace

// The widths the plan works with are measured in windows.font, the font the controls get later, so
// windows.font has to be set before a page is planned.
PagePlan planShownPage(DialogSpec& spec) {
    QWidget* page = spec.windows->tabControl ? spec.windows->tabControl : spec.windows->dialog;
    return planPage(spec, page->width(),
                    [&spec](std::string_view text) { return measureText(spec, text).width(); });
}

int buildPage(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    const PagePlan plan = planShownPage(spec);
    for (std::size_t m = 0; m < plan.items.size(); ++m) {
        const PlanItem& planned = plan.items[m];
        const uint32_t t = planned.index;
        const DialogItem& item = spec.items[t];
        if (planned.group >= 0) {
            showChoiceGroup(spec, planned);
            // A plain choice keeps its selection in the item's value, a number with a choice in
            // choices[3]. Where there is none, '\0' matches no option and clears the group.
            const char selected =
                planned.control == PlanChoice
                    ? *static_cast<char*>(item.value)
                    : (item.choices && std::strlen(item.choices) > 3 ? item.choices[3] : '\0');
            setGroupChecks(spec, planned.group, item, selected);
        }
        QWidget* control = makeControl(spec, planned);
        place(control, planned.controlRect);
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // A text wider than the box then shows its beginning instead of its end.
            edit->setCursorPosition(0);
            if (windows.editWatcher) edit->installEventFilter(windows.editWatcher);
        }
        // A label that is not shown is still created, so that the item has both of its ids
        // registered; a check box, for one, carries the label as its own text.
        const QString labelText =
            planned.labelShown ? QString::fromStdString(item.label ? item.label : "") : " ";
        auto* labelWindow = new QLabel(labelText, pageParent(spec));
        labelWindow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        place(labelWindow, planned.labelRect);

        registerControl(spec, IdValueControl + static_cast<int>(t), control);
        registerControl(spec, IdLabel + static_cast<int>(t), labelWindow);
        // These arrays go by position on the page, not by item index. Items past kMaxItemsPerPage
        // are reachable through their ids alone.
        if (m < static_cast<std::size_t>(kMaxItemsPerPage)) {
            windows.controlWindows[m] = control;
            windows.labelWindows[m] = labelWindow;
        }
        control->setFont(windows.font);
        labelWindow->setFont(windows.font);
        // Visibility is set explicitly because a child added to a dialog that is already on screen
        // stays hidden until it is shown.
        control->setVisible(planned.control != PlanChoice);
        labelWindow->setVisible(planned.labelShown);
    }
    // The bottom only grows: after a page ending at 120, one ending at 90 leaves 120. The sign is
    // tested before the cast, which would turn a negative bottom into a huge number.
    if (plan.bottom > 0 && static_cast<uint32_t>(plan.bottom) > spec.contentBottom) {
        spec.contentBottom = static_cast<uint32_t>(plan.bottom);
    }
    return 0;
}

int destroyPage(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    uint32_t count = 0;
    // The slice must still be that of the page being removed, so the description may move to
    // another page only after this call.
    const uint32_t first = pageSlice(spec, &count);
    for (uint32_t m = 0; m < count; ++m) {
        for (int base : {IdLabel, IdValueControl}) {
            const int id = base + static_cast<int>(first + m);
            auto it = windows.controls.find(id);
            if (it == windows.controls.end()) continue;
            QWidget* widget = it->second.data();
            // The entry goes before the widget does, so a lookup made during the deletion finds
            // nothing instead of a half-destroyed control.
            windows.controls.erase(it);
            if (!widget) continue;
            // Gone without a focus report: a field is checked before its page goes.
            if (windows.editWatcher) widget->removeEventFilter(windows.editWatcher);
            if (spec.focusedControl == id) spec.focusedControl = 0;
            delete widget;
        }
    }
    windows.controlWindows.fill(nullptr);
    windows.labelWindows.fill(nullptr);
    // The group boxes and radio buttons serve the next page too, so they are hidden and stay
    // registered.
    for (int g = 0; g < kChoiceGroups; ++g) {
        if (QWidget* box = dialogControl(spec, IdGroupBox + g)) box->hide();
        for (int j = 0; j < kOptionsPerGroup; ++j) {
            if (QWidget* radio = dialogControl(spec, IdRadioButton + kOptionsPerGroup * g + j)) {
                radio->hide();
            }
        }
    }
    return 0;
}

// With no button checked, target keeps its old value. The result is the next group number, which
// lets the caller count groups as it goes.
int readChoiceGroup(DialogSpec& spec, int g, char& target, std::size_t itemIndex) {
    const DialogItem& item = spec.items[itemIndex];
    for (size_t i = 0; i < optionCharCount(item); ++i) {
        auto* radio = dialogControlAs<QRadioButton>(
            spec, IdRadioButton + kOptionsPerGroup * g + static_cast<int>(i));
        if (radio && radio->isChecked()) target = item.choices[i];
    }
    return g + 1;
}

// Needs the page to be built: without its edit box a text or number item would be passed on as an
// empty text.
int readBackPage(DialogSpec& spec) {
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
    // Groups are counted from 0 in item order, and the count has to agree with the group numbers
    // the page was built with.
    int g = 0;
    for (uint32_t m = 0; m < count; ++m) {
        const uint32_t t = first + m;
        DialogItem& item = spec.items[t];
        QWidget* control = dialogControl(spec, IdValueControl + static_cast<int>(t));
        auto* edit = qobject_cast<QLineEdit*>(control);
        auto* box = qobject_cast<QCheckBox*>(control);
        std::string text = edit ? edit->text().toStdString() : std::string();
        switch (itemKind(item)) {
            case KindText:
                storeItemText(item, text);
                break;
            case KindInteger:
            case KindReal:
                // The edit box limits UTF-16 units while text holds UTF-8 bytes, so 298 accented
                // letters, at two bytes each, would exceed the limit here.
                if (text.size() > static_cast<size_t>(kNumberTextLimit)) {
                    text.resize(kNumberTextLimit);
                }
                storeFieldText(spec, text, t);
                if ((item.flags & FlagWithChoice) && item.choices &&
                    std::strlen(item.choices) > 3) {
                    // A number with a choice keeps the selection in its writable choices[3].
                    g = readChoiceGroup(spec, g, const_cast<char*>(item.choices)[3], t);
                }
                break;
            case KindChoice:
                g = readChoiceGroup(spec, g, *static_cast<char*>(item.value), t);
                break;
            case KindYesNo:
                if (box) *static_cast<char*>(item.value) = box->isChecked() ? 'Y' : 'N';
                break;
            case KindSwitch:
                if (box) storeFieldText(spec, box->isChecked() ? "1" : "0", t);
                break;
            default:
                break;
        }
    }
    return 0;
}
