#pragma once
// Where the program keeps things on this system.

#include <string>

// The user's home: $HOME, else the password database, else "/".
std::string homeDirectory();
// The settings directory: $XDG_CONFIG_HOME/sweepmix when that is an absolute path, else
// ~/.config/sweepmix. Not created here.
std::string settingsDirectory();
// Default directories for data files and parameter files.
std::string defaultDataDirectory();       // ~/lab
std::string defaultParameterDirectory();  // ~/labparms
// $TMPDIR when set and not empty, else /tmp.
std::string tempDirectory();
