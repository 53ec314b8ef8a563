#pragma once
// The main window's menu bar as data: popups, items with their texts and keys, and the commands
// they run. Both shells build their menus and keys from this one table.

#include <span>
#include <string>

#include "appmodel/command.h"

enum MenuKeyModifier { KeyModifierNone = 0, KeyModifierControl = 1, KeyModifierAlt = 2 };

// A key: a letter 'A' to 'Z' or a function key 1 to 12, with modifiers.
struct MenuKey {
    int modifiers = KeyModifierNone;
    char letter = 0;
    int functionKey = 0;
    explicit operator bool() const { return letter != 0 || functionKey != 0; }
    friend bool operator==(const MenuKey&, const MenuKey&) = default;
};

enum MenuEntryKind {
    MenuEntryPopup,  // opens a popup; the entries up to its MenuEntryEnd belong to it
    MenuEntryEnd,    // closes the innermost popup
    MenuEntryItem,   // runs its command; an item outside any popup sits in the bar itself
    MenuEntrySeparator,
    MenuEntryViewMenu,  // where a shell puts its own View popup, if it has one
};

inline constexpr int kMaxMenuKeys = 2;

struct MenuEntry {
    MenuEntryKind kind = MenuEntryItem;
    const char* text = "";  // '&' marks the mnemonic; a tab precedes the key shown
    Command command = CommandOpen;
    MenuKey keys[kMaxMenuKeys] = {};
};

// The bar from left to right.
std::span<const MenuEntry> mainMenuTable();

// "Ctrl+O", "Alt+E", "F10": how a menu shows a key after its tab.
std::string menuKeyText(const MenuKey& key);
