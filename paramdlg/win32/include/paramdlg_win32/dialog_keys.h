#pragma once
// The keys of a running parameter dialog and the entries of its background menu, as commands.

#include <vector>

#include "paramdlg/dialog_spec.h"

enum KeyModifiers { ModifierNone = 0, ModifierControl = 1, ModifierAlt = 2, ModifierShift = 4 };

// The command a key pressed in the dialog gives (virtual-key code, modifiers), or 0 when the key
// is the controls' own. Only commands the description offers have a key.
int dialogKeyCommand(const DialogSpec& spec, unsigned virtualKey, int modifiers);

struct MenuEntry {
    int command = 0;
    const char* text = nullptr;
};
// The background menu's entries, in order.
std::vector<MenuEntry> backgroundMenu(const DialogSpec& spec);
