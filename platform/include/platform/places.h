#pragma once
// Where the program keeps things on this system.

#include <string>

// The user's home: $HOME, else the password database, else "/". On Windows %USERPROFILE%.
std::string homeDirectory();
// The settings directory: $XDG_CONFIG_HOME/sweepmix when that is an absolute path, else
// ~/.config/sweepmix; on Windows %APPDATA%\SweepMix. Not created here.
std::string settingsDirectory();
// Default directories for data files and parameter files: ~/lab and ~/labparms (on Windows in
// %USERPROFILE%).
std::string defaultDataDirectory();
std::string defaultParameterDirectory();
// $TMPDIR when set and not empty, else /tmp. On Windows the system's (%TMP%, %TEMP%).
std::string tempDirectory();
