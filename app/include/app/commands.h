#pragma once
// The command ids of the menu and the accelerator table.

enum CommandId : int {
    CommandOpen = 40002,
    CommandExit = 40006,
    CommandHelp = 40017,
    CommandAbout = 40018,
    CommandGo = 40021,
    CommandEdit = 40025,
    CommandRead = 40026,
    CommandSave = 40027,
    CommandPreferences = 40028,
};
