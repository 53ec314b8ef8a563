/*
 * Turns the model's menu table into a Win32 menu bar and accelerator entries, and maps the ids
 * they carry back to commands and channel positions. The bar and the accelerators walk the same
 * table and number commands through commandId, so a menu item and its key send the same id in
 * WM_COMMAND. The View popup is built here rather than from table items, with ids of its own above
 * the commands. Its Channel popup starts with just the first-sampled item and can be refilled
 * later, since filling empties it first.
 */
#include "menu_resources.h"

#include "appmodel/view_content.h"
#include "platform/utf16.h"

namespace {

// A name as a menu shows it: an '&' of the name is not a mnemonic.
std::wstring menuText(const std::string& name) {
    std::wstring text;
    for (wchar_t c : toUtf16(name)) {
        if (c == L'&') text += L'&';
        text += c;
    }
    return text;
}

HMENU createViewMenu() {
    HMENU view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING | MF_UNCHECKED, kStoredCountsId,
                toUtf16(kStoredCountsText).c_str());
    HMENU channels = CreatePopupMenu();
    fillChannelMenu(channels, {}, {});
    AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(channels),
                toUtf16(kChannelMenuText).c_str());
    return view;
}

}  // namespace

UINT commandId(Command command) { return kFirstCommandId + static_cast<UINT>(command); }

std::optional<Command> commandOfId(UINT id) {
    // The upper bound holds only while CommandGoNamedFiles is the highest Command value: one
    // placed above it would get an id that does not map back.
    if (id < kFirstCommandId || id > kFirstCommandId + CommandGoNamedFiles) return std::nullopt;
    return static_cast<Command>(id - kFirstCommandId);
}

std::optional<std::size_t> channelItemOfId(UINT id) {
    if (id < kFirstChannelId || id >= kFirstChannelId + kMaxChannelItems) return std::nullopt;
    return id - kFirstChannelId;
}

void fillChannelMenu(HMENU popup, const std::vector<std::string>& names,
                     const std::string& chosen) {
    while (GetMenuItemCount(popup) > 0) DeleteMenu(popup, 0, MF_BYPOSITION);
    auto add = [&](UINT id, const std::wstring& text, bool checked) {
        AppendMenuW(popup, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), id, text.c_str());
    };
    add(kFirstChannelId, toUtf16(kFirstSampledText), chosen.empty());
    // Item 0 is taken, so at most 99 names fit: the last, k = 98, gets id 201 + 1 + 98 = 300, the
    // highest that channelItemOfId accepts.
    for (std::size_t k = 0; k < names.size() && k + 1 < kMaxChannelItems; ++k)
        add(kFirstChannelId + 1 + static_cast<UINT>(k), menuText(names[k]), names[k] == chosen);
}

std::vector<ACCEL> acceleratorEntries() {
    std::vector<ACCEL> entries;
    for (const MenuEntry& entry : mainMenuTable()) {
        if (entry.kind != MenuEntryItem) continue;
        for (const MenuKey& key : entry.keys) {
            if (!key) continue;
            ACCEL accel{};
            accel.fVirt = FVIRTKEY;
            if (key.modifiers & KeyModifierControl) accel.fVirt |= FCONTROL;
            if (key.modifiers & KeyModifierAlt) accel.fVirt |= FALT;
            // With FVIRTKEY a letter's key code is its upper-case ASCII value; without a letter,
            // function key 8 gives VK_F1 + 7, which is VK_F8.
            accel.key = key.letter ? static_cast<WORD>(key.letter)
                                   : static_cast<WORD>(VK_F1 + key.functionKey - 1);
            accel.cmd = static_cast<WORD>(commandId(entry.command));
            entries.push_back(accel);
        }
    }
    return entries;
}

HMENU createMainMenu() {
    // A stack of the menus still open, the bar at the bottom; titles holds one text for each popup
    // above it. A popup is attached to its parent only when its end entry comes, so the table must
    // close each one it opens.
    std::vector<HMENU> menus{CreateMenu()};
    std::vector<const char*> titles;
    for (const MenuEntry& entry : mainMenuTable()) {
        switch (entry.kind) {
            case MenuEntryPopup:
                menus.push_back(CreatePopupMenu());
                titles.push_back(entry.text);
                break;
            case MenuEntryEnd: {
                HMENU popup = menus.back();
                menus.pop_back();
                // Appending hands the popup to its parent, so destroying the bar destroys it too.
                AppendMenuW(menus.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                            toUtf16(titles.back()).c_str());
                titles.pop_back();
                break;
            }
            case MenuEntrySeparator:
                AppendMenuW(menus.back(), MF_SEPARATOR, 0, nullptr);
                break;
            case MenuEntryViewMenu:
                AppendMenuW(menus.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(createViewMenu()),
                            toUtf16(kViewMenuText).c_str());
                break;
            case MenuEntryItem: {
                AppendMenuW(menus.back(), MF_STRING, commandId(entry.command),
                            toUtf16(entry.text).c_str());
                break;
            }
        }
    }
    return menus.front();
}
