/*
 * Describes the main menu as one flat list in display order, where a popup entry opens a submenu
 * and an end entry closes it. Entries that are not items carry CommandOpen as a filler, so a
 * reader must check the entry's kind before using its command.
 */
#include "appmodel/menu_table.h"

namespace {

constexpr MenuKey ctrl(char letter) { return {KeyModifierControl, letter, 0}; }
constexpr MenuKey alt(char letter) { return {KeyModifierAlt, letter, 0}; }
constexpr MenuKey function(int number) { return {KeyModifierNone, 0, number}; }

constexpr MenuEntry popup(const char* text) { return {MenuEntryPopup, text, CommandOpen, {}}; }
constexpr MenuEntry end() { return {MenuEntryEnd, "", CommandOpen, {}}; }
constexpr MenuEntry separator() { return {MenuEntrySeparator, "", CommandOpen, {}}; }
constexpr MenuEntry item(const char* text, Command command, MenuKey first = {},
                         MenuKey second = {}) {
    return {MenuEntryItem, text, command, {first, second}};
}

// Each popup needs its own end. The shortcut after the tab is only text and must be kept in step
// with the keys beside it; Read and Save also take a second key, F8 and F9.
constexpr MenuEntry kMainMenu[] = {
    popup("&File"),
    item("&Open...\tCtrl+O", CommandOpen, ctrl('O')),
    item("E&xit", CommandExit),
    end(),
    popup("Para&meters"),
    item("&Edit \tAlt+E", CommandEdit, alt('E')),
    separator(),
    item("&Read\tAlt+R", CommandRead, alt('R'), function(8)),
    item("&Save\tAlt+S", CommandSave, alt('S'), function(9)),
    separator(),
    item("&Preferences\tAlt+P", CommandPreferences, alt('P')),
    end(),
    {MenuEntryViewMenu, "", CommandOpen, {}},
    item("&Go", CommandGo, function(10)),
    popup("&Help"),
    item("&Help", CommandHelp, function(1)),
    item("About SWEEPMIX...", CommandAbout),
    end(),
};

}  // namespace

std::span<const MenuEntry> mainMenuTable() { return kMainMenu; }

// A letter takes precedence over the function key: Ctrl with O gives "Ctrl+O", and function key 8
// gives "F8".
std::string menuKeyText(const MenuKey& key) {
    std::string text;
    if (key.modifiers & KeyModifierControl) text += "Ctrl+";
    if (key.modifiers & KeyModifierAlt) text += "Alt+";
    if (key.letter) {
        text += key.letter;
    } else {
        text += 'F';
        text += std::to_string(key.functionKey);
    }
    return text;
}
