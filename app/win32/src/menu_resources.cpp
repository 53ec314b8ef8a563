#include "menu_resources.h"

#include "platform/utf16.h"

UINT commandId(Command command) { return kFirstCommandId + static_cast<UINT>(command); }

std::optional<Command> commandOfId(UINT id) {
    if (id < kFirstCommandId || id > kFirstCommandId + CommandGoNamedFiles) return std::nullopt;
    return static_cast<Command>(id - kFirstCommandId);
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
            accel.key = key.letter ? static_cast<WORD>(key.letter)
                                   : static_cast<WORD>(VK_F1 + key.functionKey - 1);
            accel.cmd = static_cast<WORD>(commandId(entry.command));
            entries.push_back(accel);
        }
    }
    return entries;
}

HMENU createMainMenu() {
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
                AppendMenuW(menus.back(), MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                            toUtf16(titles.back()).c_str());
                titles.pop_back();
                break;
            }
            case MenuEntrySeparator:
                AppendMenuW(menus.back(), MF_SEPARATOR, 0, nullptr);
                break;
            case MenuEntryViewMenu:
                break;  // this shell's window has no View choices yet
            case MenuEntryItem: {
                AppendMenuW(menus.back(), MF_STRING, commandId(entry.command),
                            toUtf16(entry.text).c_str());
                break;
            }
        }
    }
    return menus.front();
}
