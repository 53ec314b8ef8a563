#pragma once
// The settings file SWEEPMIX.ini in the settings directory: the preferences, the data directory
// and the option dialog's values.

#include <string>

#include "appmodel/shell_state.h"

inline constexpr char kGeneralSection[] = "General";

// settingsDirectory()/SWEEPMIX.ini.
std::string settingsFilePath();

// Section "General" in the order Font, StatusBoxOn, Font size, Data Directory, MainWindow,
// MessageBox, then the "Parameters" section into the installed option table. A key that is
// missing or unreadable keeps the current value.
void readSettings(ShellState& shell, const std::string& path);
// Font, Font size, MessageBox, MainWindow, Data Directory, the "Parameters" section,
// StatusBoxOn, in one replacement of the file. Creates the file when it is missing; a file that
// cannot be written is left as it was. Whether the file was written; nothing is shown either way.
bool writeSettings(const ShellState& shell, const std::string& path);
// What the program writes on its way out: "Data Directory" and the "Parameters" section.
bool writeExitSettings(const ShellState& shell);

// The start-up part: creates the settings directory, reads the file when it exists, repairs
// what cannot be used, writes everything back and sizes the option dialog from the font size.
void loadSettingsAtStartup(ShellState& shell);

// The option dialog's size in dialog units for a font size, fixed at start-up.
int dialogHeightFor(int fontSize);
int dialogWidthFor(int fontSize);
