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

struct ChoiceLabel {
    std::string title;
    std::vector<std::string> options;
};

// "Title:A,B,C": options up to the first empty name, at most a group's radio buttons. A label
// without ':' is one option named as the whole label.
ChoiceLabel parseChoiceLabel(const char* label) {
    std::string text = label ? label : "";
    size_t colon = text.find(':');
    if (colon == std::string::npos) return {text, {text}};
    ChoiceLabel parsed{text.substr(0, colon), {}};
    size_t start = colon + 1;
    while (static_cast<int>(parsed.options.size()) < kOptionsPerGroup) {
        size_t comma = text.find(',', start);
        std::string name = text.substr(start, comma == std::string::npos ? comma : comma - start);
        if (name.empty()) break;
        parsed.options.push_back(name);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parsed;
}

QWidget* pageParent(DialogSpec& spec) { return spec.windows->dialog; }

void registerControl(DialogSpec& spec, int id, QWidget* widget) {
    widget->setProperty("controlId", id);
    spec.windows->controls[id] = widget;
}

// How many option characters a choice item uses: all of choices, or three with FlagWithChoice.
size_t optionCharCount(const DialogItem& item) {
    if (!item.choices) return 0;
    size_t n = std::strlen(item.choices);
    if (item.flags & FlagWithChoice) n = std::min<size_t>(n, 3);
    return std::min<size_t>(n, kOptionsPerGroup);
}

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

struct Layout {
    int h, x_c, w_c, x_l, w_l, h_c, r, s;
};

// Builds choice group g for the item at row y; returns the row's advance. With FlagWithChoice
// *afterLastOption and *optionRowTop tell where the number's edit box goes.
int buildChoiceGroup(DialogSpec& spec, int g, const DialogItem& item, int y, const Layout& L,
                     int* afterLastOption, int* optionRowTop) {
    const int groupWidth = L.w_c + L.w_l;
    int advance = static_cast<int>(2.2 * L.h_c);
    if (g > 9) showErrorBox("Too many group items on pagekit dlg page.");
    ChoiceLabel parsed = parseChoiceLabel(item.label);
    auto* box = dialogControlAs<QGroupBox>(spec, IdGroupBox + g);
    auto placeBox = [&] {
        if (box) box->setGeometry(L.x_c, y, groupWidth, advance - L.h / 2);
    };
    if (box) {
        box->setTitle(QString::fromStdString(parsed.title));
        box->setFont(spec.windows->font);
        box->show();
    }
    placeBox();
    int x = L.x_c + spec.groupInsetX;
    int rowTop = y + spec.groupInsetY;
    for (size_t k = 0; k < parsed.options.size(); ++k) {
        int width = measureText(spec, parsed.options[k]).width() + spec.optionExtraWidth;
        if (x + width > groupWidth + spec.groupInsetX) {
            x = L.x_c + spec.groupInsetX;
            rowTop += L.s;
            advance += L.s;
            placeBox();
        }
        auto* radio = dialogControlAs<QRadioButton>(
            spec, IdRadioButton + kOptionsPerGroup * g + static_cast<int>(k));
        if (radio) {
            radio->setText(QString::fromStdString(parsed.options[k]));
            radio->setFont(spec.windows->font);
            radio->setGeometry(x, rowTop, width, L.h_c);
            radio->show();
        }
        x += width + spec.optionGap;
    }
    *afterLastOption = x;
    *optionRowTop = rowTop;
    return advance;
}

}  // namespace

int buildPage(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
    QWidget* page = windows.tabControl ? windows.tabControl : windows.dialog;
    const int W = page->width();
    Layout L{};
    L.h = static_cast<int>(spec.textHeight);
    const int y0 = static_cast<int>(0.6 * L.h) + spec.tabInset + spec.itemTop;
    L.x_c = static_cast<int>(W * 0.01 * spec.controlLeftPercent);
    L.w_c = static_cast<int>(W * 0.01 * spec.controlWidthPercent);
    L.x_l = static_cast<int>(W * 0.01 * spec.labelLeftPercent);
    L.w_l = static_cast<int>(W * 0.01 * spec.labelWidthPercent);
    L.h_c = static_cast<int>(1.3 * L.h);
    L.r = static_cast<int>(1.3 * L.h_c);
    L.s = static_cast<int>(1.2 * L.h);
    spec.groupInsetY = static_cast<int>(0.9 * L.h);

    int y = y0;
    int g = 0;
    for (uint32_t m = 0; m < count; ++m) {
        const uint32_t t = first + m;
        DialogItem& item = spec.items[t];
        const uint32_t kind = itemKind(item);
        const QString label = QString::fromStdString(item.label ? item.label : "");
        QWidget* control = nullptr;
        QString labelText = label;
        int advance = L.r;
        bool hideBoth = false;
        bool hideLabel = false;

        if (kind == KindChoice || (item.flags & FlagWithChoice)) {
            int afterLast = 0, rowTop = 0;
            advance = buildChoiceGroup(spec, g, item, y, L, &afterLast, &rowTop);
            char selected =
                kind == KindChoice
                    ? *static_cast<char*>(item.value)
                    : (item.choices && std::strlen(item.choices) > 3 ? item.choices[3] : '\0');
            setGroupChecks(spec, g, item, selected);
            ++g;
            labelText = " ";
            if (kind == KindChoice) {
                auto* placeholder = new QFrame(pageParent(spec));
                placeholder->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                placeholder->setGeometry(L.x_c, y, L.w_c + L.w_l, 2 * L.h_c);
                control = placeholder;
                hideBoth = true;
            } else {
                std::string text;
                formatFieldValue(spec, text, t);
                auto* edit = new QLineEdit(QString::fromStdString(text), pageParent(spec));
                edit->setMaxLength(kNumberTextLimit);
                edit->setGeometry(afterLast, rowTop, static_cast<int>(afterLast / 2.5),
                                  2 * L.h_c - static_cast<int>(1.2 * L.h_c));
                control = edit;
                hideLabel = true;
            }
        } else if (kind == KindYesNo || kind == KindSwitch) {
            auto* box = new QCheckBox(label, pageParent(spec));
            box->setGeometry(L.x_c, y, L.w_c + L.w_l, L.h_c);
            bool checked;
            if (kind == KindYesNo) {
                checked = *static_cast<char*>(item.value) == 'Y';
            } else {
                std::string text;
                formatFieldValue(spec, text, t);
                checked = !text.empty() && text[0] != '0';
            }
            box->setChecked(checked);
            control = box;
            labelText = " ";
            hideLabel = true;
        } else {
            std::string text;
            if (kind == KindText) {
                text = std::string(itemText(item));
            } else if (kind == KindInteger || kind == KindReal) {
                formatFieldValue(spec, text, t);
            }
            auto* edit = new QLineEdit(QString::fromStdString(text), pageParent(spec));
            // A text never grows past its buffer; numbers are read up to the edit-box limit.
            edit->setMaxLength(kind == KindText && item.valueSize > 0
                                   ? static_cast<int>(item.valueSize) - 1
                                   : kNumberTextLimit);
            edit->setGeometry(L.x_c, y, L.w_c, L.h_c);
            control = edit;
        }

        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->setCursorPosition(0);
            if (windows.editWatcher) edit->installEventFilter(windows.editWatcher);
        }
        auto* labelWindow = new QLabel(labelText, pageParent(spec));
        labelWindow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        labelWindow->setGeometry(L.x_l, y + L.h / 4, L.w_l, control->height());

        registerControl(spec, IdValueControl + static_cast<int>(t), control);
        registerControl(spec, IdLabel + static_cast<int>(t), labelWindow);
        if (m < static_cast<uint32_t>(kMaxItemsPerPage)) {
            windows.controlWindows[m] = control;
            windows.labelWindows[m] = labelWindow;
        }
        control->setFont(windows.font);
        labelWindow->setFont(windows.font);
        control->setVisible(!hideBoth);
        labelWindow->setVisible(!hideBoth && !hideLabel);
        y += advance;
    }
    if (y > 0 && static_cast<uint32_t>(y) > spec.contentBottom) {
        spec.contentBottom = static_cast<uint32_t>(y);
    }
    return 0;
}

int destroyPage(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
    for (uint32_t m = 0; m < count; ++m) {
        for (int base : {IdLabel, IdValueControl}) {
            const int id = base + static_cast<int>(first + m);
            auto it = windows.controls.find(id);
            if (it == windows.controls.end()) continue;
            QWidget* widget = it->second.data();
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

int readChoiceGroup(DialogSpec& spec, int g, char& target, std::size_t itemIndex) {
    const DialogItem& item = spec.items[itemIndex];
    for (size_t i = 0; i < optionCharCount(item); ++i) {
        auto* radio = dialogControlAs<QRadioButton>(
            spec, IdRadioButton + kOptionsPerGroup * g + static_cast<int>(i));
        if (radio && radio->isChecked()) target = item.choices[i];
    }
    return g + 1;
}

int readBackPage(DialogSpec& spec) {
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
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
