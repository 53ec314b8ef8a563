/*
 * Decides which commands the keys and the background menu of a dialog offer, from the callbacks
 * and switches set in its description. Both functions just read the description; the caller
 * carries the command out.
 */
#include "paramdlg_win32/dialog_keys.h"

#include "paramdlg/dialog_layout.h"

namespace {

// Virtual-key codes, as the system numbers them.
constexpr unsigned kKeyF1 = 0x70, kKeyF8 = 0x77, kKeyF9 = 0x78, kKeyF10 = 0x79;
constexpr unsigned kKeyO = 'O', kKeyP = 'P';

}  // namespace

int dialogKeyCommand(const DialogSpec& spec, unsigned virtualKey, int modifiers) {
    // Modifiers must match exactly: Shift+F8 gives no command.
    if (modifiers == ModifierNone) {
        if (virtualKey == kKeyF1 && spec.onHelp) return IdHelp;
        if (virtualKey == kKeyF8 && spec.filesEnabled) return IdRead;
        if (virtualKey == kKeyF9 && spec.filesEnabled) return IdSave;
        if (virtualKey == kKeyF10 && spec.onGo) return IdGo;
    }
    if (modifiers == ModifierControl && virtualKey == kKeyO && spec.onOpen) return IdOpen;
    // A shown Prefs. button has Alt+P as its own mnemonic.
    if (modifiers == ModifierAlt && virtualKey == kKeyP && spec.onPrefs && !spec.hasPrefsButton) {
        return IdPrefs;
    }
    return 0;
}

// An entry appears under the same condition as its key. The key named behind the tab is display
// text: changing it here does not change dialogKeyCommand. Without any callback or files the list
// is empty.
std::vector<MenuEntry> backgroundMenu(const DialogSpec& spec) {
    std::vector<MenuEntry> entries;
    if (spec.onHelp) entries.push_back({IdHelp, "&Help\tF1"});
    if (spec.onPrefs) entries.push_back({IdPrefs, "&Preferences..."});
    if (spec.filesEnabled) {
        entries.push_back({IdRead, "&Read Parameters...\tF8"});
        entries.push_back({IdSave, "&Save Parameters...\tF9"});
    }
    if (spec.onAbout) entries.push_back({IdAbout, "&About..."});
    return entries;
}
