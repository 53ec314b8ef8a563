#pragma once
// Menu items found by command id: an action carries its id in QAction::data().

#include <string_view>

class QMenuBar;

// Sets the text of the action with this command id in the menu bar or any of its menus (at any
// depth); false when there is none.
bool setMenuItemText(QMenuBar* menuBar, int commandId, std::string_view text);
