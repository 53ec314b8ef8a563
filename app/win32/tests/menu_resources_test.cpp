// The Windows menu bar and accelerator table made from the model's menu table.

#include "menu_resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf16.h"

namespace {

// Cuts each wide character to one char, which keeps ASCII text only; that is enough for the texts
// compared here.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The bar as lines: a popup's title, then its items indented, "-" for a separator.
void describe(HMENU menu, const std::string& indent, std::vector<std::string>& lines) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        // The array has one element more than this and starts zeroed, so the text stays
        // terminated.
        info.cch = 127;
        // TRUE looks the item up by position, as separators and popups have no id to search for. A
        // failed ASSERT leaves only this call of describe, not the test that called it.
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
        if (info.fType & MFT_SEPARATOR) {
            lines.push_back(indent + "-");
        } else if (info.hSubMenu) {
            // Popups are recognised before any id is looked at, because they were appended with a
            // menu handle where plain items have an id.
            lines.push_back(indent + narrow(text));
            describe(info.hSubMenu, indent + "  ", lines);
        } else if (const auto k = channelItemOfId(info.wID)) {
            const bool checked = GetMenuState(menu, info.wID, MF_BYCOMMAND) & MF_CHECKED;
            lines.push_back(indent + narrow(text) + " -> channel " + std::to_string(*k) +
                            (checked ? " (checked)" : ""));
        } else if (info.wID == kStoredCountsId) {
            lines.push_back(indent + narrow(text) + " -> stored counts");
        } else {
            const auto command = commandOfId(info.wID);
            // An id that is neither a channel, nor stored counts, nor a command has no place in
            // the menu and stops the listing here.
            ASSERT_TRUE(command.has_value()) << narrow(text);
            lines.push_back(indent + narrow(text) + " -> " + std::to_string(*command));
        }
    }
}

TEST(MainMenu, HoldsTheTablesPopupsAndItemsWithTheirCommands) {
    HMENU bar = createMainMenu();
    std::vector<std::string> lines;
    describe(bar, "", lines);
    // The lines are copies, so the bar can go before the comparison; its popups are destroyed with
    // it.
    DestroyMenu(bar);
    // Two spaces of indent stand for one level, and order counts. "&Go" sits on the bar itself as
    // a plain item, and the tab in a text separates the label from the key shown at the right.
    const std::vector<std::string> expected = {
        "&File",
        "  &Open...\tCtrl+O -> " + std::to_string(CommandOpen),
        "  E&xit -> " + std::to_string(CommandExit),
        "Para&meters",
        "  &Edit \tAlt+E -> " + std::to_string(CommandEdit),
        "  -",
        "  &Read\tAlt+R -> " + std::to_string(CommandRead),
        "  &Save\tAlt+S -> " + std::to_string(CommandSave),
        "  -",
        "  &Preferences\tAlt+P -> " + std::to_string(CommandPreferences),
        "&View",
        "  Stored &counts -> stored counts",
        "  C&hannel",
        "    &First sampled -> channel 0 (checked)",
        "&Go -> " + std::to_string(CommandGo),
        "&Help",
        "  &Help -> " + std::to_string(CommandHelp),
        "  About SWEEPMIX... -> " + std::to_string(CommandAbout),
    };
    EXPECT_EQ(lines, expected);
}

TEST(MainMenu, TheChannelPopupOffersTheNamesAndChecksTheChosenOne) {
    HMENU popup = CreatePopupMenu();
    fillChannelMenu(popup, {"Im", "V&m"}, "V&m");
    fillChannelMenu(popup, {"Im", "V&m"}, "V&m");  // filled again when it opens again
    std::vector<std::string> lines;
    describe(popup, "", lines);
    // The name "V&m" is shown as "V&&m", but the choice is compared with the plain name, so the
    // check still lands on item 2 and item 0 loses it.
    const std::vector<std::string> once = {"&First sampled -> channel 0", "Im -> channel 1",
                                           "V&&m -> channel 2 (checked)"};
    EXPECT_EQ(lines, once);

    // 105 names are offered; with the first-sampled item the popup stops at 100 items, so 99 of
    // the names get in.
    std::vector<std::string> many(kMaxChannelItems + 5, "c");
    fillChannelMenu(popup, many, "");
    EXPECT_EQ(GetMenuItemCount(popup), static_cast<int>(kMaxChannelItems));
    EXPECT_TRUE(GetMenuState(popup, kFirstChannelId, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(popup);
    // These border the valid range of 201 to 300: 200 comes up twice, as kFirstChannelId - 1
    // equals kStoredCountsId, and 301 is the first id past the end.
    for (UINT id : {kStoredCountsId, kFirstChannelId - 1,
                    kFirstChannelId + static_cast<UINT>(kMaxChannelItems)})
        EXPECT_FALSE(channelItemOfId(id).has_value()) << id;
    // If the command range reached 200, choosing stored counts would also read as a command.
    EXPECT_FALSE(commandOfId(kStoredCountsId).has_value());
}

TEST(MainMenu, EachKeyRunsItsCommand) {
    struct Case {
        BYTE flags;
        WORD key;
        Command command;
    };
    const Case cases[] = {
        {FVIRTKEY | FCONTROL, 'O', CommandOpen},
        {FVIRTKEY | FALT, 'E', CommandEdit},
        {FVIRTKEY | FALT, 'R', CommandRead},
        {FVIRTKEY, VK_F8, CommandRead},
        {FVIRTKEY | FALT, 'S', CommandSave},
        {FVIRTKEY, VK_F9, CommandSave},
        {FVIRTKEY | FALT, 'P', CommandPreferences},
        {FVIRTKEY, VK_F10, CommandGo},
        {FVIRTKEY, VK_F1, CommandHelp},
    };
    const std::vector<ACCEL> entries = acceleratorEntries();
    // Equal counts here, together with exactly one match for each case below, leave no room for an
    // entry that the cases do not list.
    ASSERT_EQ(entries.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        int found = 0;
        for (const ACCEL& entry : entries) {
            // The flags must match exactly: a plain F8 and Alt+R are separate entries that both
            // lead to CommandRead.
            if (entry.fVirt == c.flags && entry.key == c.key) {
                EXPECT_EQ(commandOfId(entry.cmd), c.command);
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
    }
    // The system takes the table as it is.
    std::vector<ACCEL> copy = entries;
    // The call takes a pointer to non-const entries, hence the copy.
    HACCEL table = CreateAcceleratorTableW(copy.data(), static_cast<int>(copy.size()));
    ASSERT_NE(table, nullptr);
    // With no destination given, the call returns the number of entries in the table.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), static_cast<int>(entries.size()));
    DestroyAcceleratorTable(table);
}

TEST(MainMenu, CommandIdsStayClearOfTheSystemsAndRoundTrip) {
    // Counting through the values relies on the Command enumerators being contiguous from
    // CommandOpen on.
    for (int c = CommandOpen; c <= CommandGoNamedFiles; ++c) {
        const UINT id = commandId(static_cast<Command>(c));
        EXPECT_GE(id, kFirstCommandId);
        EXPECT_EQ(commandOfId(id), static_cast<Command>(c));
    }
    // 1 and 2 are the system's IDOK and IDCANCEL; the last two ids lie just outside either end of
    // the command range.
    for (UINT id : {0u, 1u, 2u, kFirstCommandId - 1, commandId(CommandGoNamedFiles) + 1})
        EXPECT_FALSE(commandOfId(id).has_value()) << id;
}

}  // namespace
