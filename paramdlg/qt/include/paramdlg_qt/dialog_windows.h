#pragma once
// The widgets of a running parameter dialog, reached from its DialogSpec (spec.windows). Controls
// are found by their numeric id in a small table, as the toolkit's logic addresses them.

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "paramdlg/dialog_behaviour.h"
#include "paramdlg/dialog_layout.h"
#include "paramdlg/dialog_spec.h"

class QButtonGroup;
class QDialog;
class QTabBar;

// The state the shared behaviour keeps is the base; shell forwards the behaviour's requests to
// these widgets.
struct DialogWindows : DialogState {
    QDialog* dialog = nullptr;
    QFont font;          // the dialog font
    QFont templateFont;  // the layout's typeface; sets the dialog units
    std::unordered_map<int, QPointer<QWidget>> controls;  // by id
    std::array<QButtonGroup*, kChoiceGroups> choiceGroups{};
    QWidget* tabControl = nullptr;  // only with more than one page
    QTabBar* tabBar = nullptr;
    std::array<QWidget*, kMaxItemsPerPage> labelWindows{};    // by position on the page shown
    std::array<QWidget*, kMaxItemsPerPage> controlWindows{};  // likewise
    QObject* editWatcher = nullptr;                           // focus of the page's edit boxes

    std::unique_ptr<DialogShell> shell;
};

// The control with this id in the running dialog, or nullptr.
QWidget* dialogControl(const DialogSpec& spec, int id);

template <class W>
W* dialogControlAs(const DialogSpec& spec, int id) {
    return qobject_cast<W*>(dialogControl(spec, id));
}
