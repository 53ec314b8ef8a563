#pragma once
// The desktop program's record: the application record the engine shares, the engine's state
// and what only the shell keeps (where the settings live, the dialog font's name).

#include <array>
#include <string>

#include "appmodel/app_state.h"
#include "appmodel/combine_state.h"
#include "paramdlg/dialog_spec.h"

inline constexpr char kProductTitle[] = "SweepMix";
inline constexpr char kDefaultFontName[] = "comic sans ms";
inline constexpr int kDefaultFontSize = 13;

// The window modes, kept in optionDialog.mainWindowMode.
inline constexpr char kModeOn = 'O';
inline constexpr char kModeHideInEdit = 'H';
inline constexpr char kModeNone = 'N';

struct ShellState {
    AppState app;
    CombineState combine;
    std::string settingsPath;
    std::string parameterDirectory;
    // Holds whatever the preferences dialog can store in a text field.
    std::array<char, kTextValueSize> fontNameBuffer{};

    DialogSpec& optionDialog() { return combine.optionDialog; }
    const DialogSpec& optionDialog() const { return combine.optionDialog; }
    char mode() const { return combine.optionDialog.mainWindowMode; }

    ShellState() = default;
    // The option dialog points into this record.
    ShellState(const ShellState&) = delete;
    ShellState& operator=(const ShellState&) = delete;
};
