#pragma once
// The main window's menu bar and accelerator table, built from the model's menu table; the
// command ids WM_COMMAND carries.

#include <windows.h>

#include <optional>
#include <vector>

#include "appmodel/command.h"
#include "appmodel/menu_table.h"

// Menu and accelerator ids start here so that they never meet the system's IDOK and friends.
inline constexpr UINT kFirstCommandId = 100;

UINT commandId(Command command);
std::optional<Command> commandOfId(UINT id);

// The table's items with their keys; Alt+letter keys work even while the menu bar has the
// letter as a mnemonic, as the menu's own text promises.
std::vector<ACCEL> acceleratorEntries();

// The bar with its popups (the caller owns it; a window destroys its menu with it).
HMENU createMainMenu();
