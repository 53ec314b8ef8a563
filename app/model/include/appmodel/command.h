#pragma once
// The program's commands as values. A shell maps its menus, keys and buttons to them and runs
// them through Application::perform.

enum Command {
    CommandOpen,
    CommandExit,
    CommandEdit,
    CommandGo,
    CommandRead,
    CommandSave,
    CommandPreferences,
    CommandHelp,
    CommandAbout,
    // Not on a menu: the model queues it at start-up for the names given on the command line.
    CommandGoNamedFiles,
};
