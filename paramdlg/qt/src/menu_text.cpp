/*
 * Changes the text of a menu entry found by its command id, searching the menu bar first and then
 * its submenus.
 */
#include "paramdlg_qt/menu_text.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Without the isNumber test an action with no number as data would convert to 0 and match command
// 0.
QAction* findCommand(const QList<QAction*>& actions, int commandId) {
    for (QAction* action : actions) {
        bool isNumber = false;
        if (action->data().toInt(&isNumber) == commandId && isNumber) return action;
    }
    for (QAction* action : actions) {
        if (QMenu* menu = action->menu()) {
            if (QAction* found = findCommand(menu->actions(), commandId)) return found;
        }
    }
    return nullptr;
}

}  // namespace

bool setMenuItemText(QMenuBar* menuBar, int commandId, std::string_view text) {
    if (!menuBar) return false;
    QAction* action = findCommand(menuBar->actions(), commandId);
    if (!action) return false;
    action->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}
