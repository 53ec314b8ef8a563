#pragma once
// The preferences dialog (Parameters, Preferences): five items that edit the option dialog's
// own fields, then the whole settings file is written.

#include <array>
#include <cstdint>
#include <string>

#include "appmodel/dialog_runner.h"
#include "appmodel/shell_state.h"

inline constexpr int kPreferenceItems = 5;

// A preferences dialog description with its item table; the items point into the shell.
struct PreferencesDialog {
    std::string caption;
    std::array<DialogItem, kPreferenceItems> items{};
    std::array<uint32_t, 2> pageSizes{};
    std::array<const char*, 1> pageNames{};
    DialogSpec spec;

    PreferencesDialog() = default;
    PreferencesDialog(const PreferencesDialog&) = delete;
    PreferencesDialog& operator=(const PreferencesDialog&) = delete;
};

void buildPreferencesDialog(ShellState& shell, PreferencesDialog& dialog);

// Runs the dialog and writes all settings, whatever way it ended (a Cancel has already put the
// values back). Returns 0.
int editPreferences(ShellState& shell, WindowHandle owner, const DialogRunner& run);
