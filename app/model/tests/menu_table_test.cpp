// The menu table both shells build their menus and keys from.

#include "appmodel/menu_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "appmodel/messages.h"

namespace {

// Unset slots are dropped and the rest keep their order, so comparisons with the result depend on
// which key is listed first.
std::vector<MenuKey> keysOf(const MenuEntry& entry) {
    std::vector<MenuKey> keys;
    for (const MenuKey& key : entry.keys)
        if (key) keys.push_back(key);
    return keys;
}

// Gives the letter in upper case, so that "&Open" and "&open" count as the same mnemonic, and 0
// for a text without one. An '&' at the very end marks nothing.
char mnemonic(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p == '&' && p[1] != '&' && p[1]) return static_cast<char>(std::toupper(p[1]));
    return 0;
}

TEST(MenuTable, EachCommandHasItsKeys) {
    struct Case {
        Command command;
        std::vector<MenuKey> keys;
    };
    const Case cases[] = {
        {CommandOpen, {{KeyModifierControl, 'O', 0}}},
        {CommandExit, {}},
        {CommandEdit, {{KeyModifierAlt, 'E', 0}}},
        {CommandRead, {{KeyModifierAlt, 'R', 0}, {KeyModifierNone, 0, 8}}},
        {CommandSave, {{KeyModifierAlt, 'S', 0}, {KeyModifierNone, 0, 9}}},
        {CommandPreferences, {{KeyModifierAlt, 'P', 0}}},
        {CommandGo, {{KeyModifierNone, 0, 10}}},
        {CommandHelp, {{KeyModifierNone, 0, 1}}},
        {CommandAbout, {}},
    };
    std::map<Command, int> seen;
    for (const MenuEntry& entry : mainMenuTable())
        if (entry.kind == MenuEntryItem) ++seen[entry.command];
    // Must come before the loop, because seen[c.command] adds an entry for a command that is
    // missing and would change the size.
    EXPECT_EQ(seen.size(), std::size(cases)) << "a command on the menu that the table below lacks";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(seen[c.command], 1);
        for (const MenuEntry& entry : mainMenuTable()) {
            if (entry.kind == MenuEntryItem && entry.command == c.command) {
                // Order counts here: Read has Alt+R first and F8 second, and only the first key is
                // shown in the item's text.
                EXPECT_EQ(keysOf(entry), c.keys);
            }
        }
    }
    // This command exists but has no place on the menu. The check uses count, which adds nothing
    // to the map.
    EXPECT_EQ(seen.count(CommandGoNamedFiles), 0u);
}

// The key a text shows after its tab is the item's first key, and no key runs two commands.
TEST(MenuTable, ShownKeysAreTheItemsKeysAndNoKeyIsTaken) {
    // The modifier is part of the entry, so Alt+E and Ctrl+E may both be used, while the same
    // combination on two items may not.
    std::set<std::tuple<int, char, int>> taken;
    for (const MenuEntry& entry : mainMenuTable()) {
        if (entry.kind != MenuEntryItem) continue;
        SCOPED_TRACE(entry.text);
        const std::string text = entry.text;
        if (const std::size_t tab = text.find('\t'); tab != std::string::npos) {
            // A text that shows a key needs at least one, and the next line compares it with the
            // first.
            ASSERT_FALSE(keysOf(entry).empty());
            EXPECT_EQ(text.substr(tab + 1), menuKeyText(entry.keys[0]));
        }
        for (const MenuKey& key : keysOf(entry)) {
            // A key is either a capital letter or a function key from F1 to F12, never both and
            // never neither.
            EXPECT_TRUE((key.letter >= 'A' && key.letter <= 'Z' && key.functionKey == 0) ||
                        (key.letter == 0 && key.functionKey >= 1 && key.functionKey <= 12));
            // The set spans all popups, since a key works whichever popup its item is in.
            // Inserting a duplicate gives false.
            EXPECT_TRUE(taken.insert({key.modifiers, key.letter, key.functionKey}).second);
        }
    }
}

// Popups close in order, and within the bar and each popup a mnemonic letter is used once.
TEST(MenuTable, PopupsNestAndMnemonicsAreUniqueWithinEach) {
    // Used as a stack: the bar's letters are at the bottom and each open popup has its own set
    // above.
    std::vector<std::set<char>> levels(1);
    for (const MenuEntry& entry : mainMenuTable()) {
        SCOPED_TRACE(entry.text);
        if (entry.kind == MenuEntryEnd) {
            // An end without an open popup would remove the bar's own set, so the test stops
            // first.
            ASSERT_GT(levels.size(), 1u);
            levels.pop_back();
            continue;
        }
        if (const char letter = mnemonic(entry.text)) {
            EXPECT_TRUE(levels.back().insert(letter).second);
        }
        // Pushed only after the popup's own letter was recorded, because that letter competes with
        // its neighbours one level up and not with the items inside.
        if (entry.kind == MenuEntryPopup) levels.emplace_back();
    }
    EXPECT_EQ(levels.size(), 1u);
}

TEST(MenuTable, KeyTextsAndTheAboutItemNameTheProgram) {
    EXPECT_EQ(menuKeyText({KeyModifierControl, 'O', 0}), "Ctrl+O");
    EXPECT_EQ(menuKeyText({KeyModifierAlt, 'E', 0}), "Alt+E");
    EXPECT_EQ(menuKeyText({KeyModifierNone, 0, 10}), "F10");
    const auto about = std::find_if(mainMenuTable().begin(), mainMenuTable().end(),
                                    [](const MenuEntry& e) { return e.command == CommandAbout; });
    // The iterator is read on the next line, so a menu without the item has to stop the test here.
    ASSERT_NE(about, mainMenuTable().end());
    EXPECT_EQ(std::string(about->text), std::string("About ") + kProgramName + "...");
}

}  // namespace
