#pragma once
// The main window's menu bar and accelerator table, built from the model's menu table; the
// command ids WM_COMMAND carries.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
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

// The View popup's items, above the commands' ids: Stored counts, and the Channel popup's k-th
// item (k from 0: first sampled, then the offered names).
inline constexpr UINT kStoredCountsId = 200;
inline constexpr UINT kFirstChannelId = 201;
inline constexpr std::size_t kMaxChannelItems = 100;

std::optional<std::size_t> channelItemOfId(UINT id);

// Makes `popup` the Channel popup: First sampled, then `names` (at most kMaxChannelItems in
// all), the one named `chosen` checked (an empty name: First sampled).
void fillChannelMenu(HMENU popup, const std::vector<std::string>& names, const std::string& chosen);

// The bar with its popups (the caller owns it; a window destroys its menu with it).
HMENU createMainMenu();
