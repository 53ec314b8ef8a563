#pragma once
// File dialogs as the program's callers use them.
//
// Open, several files: the backend's choice, a directory and the names in it, checked.
// Open, one file, and save: the full path, at most as long as the caller allows. Save appends
// the default extension when the chosen name has none.

#include <cstddef>
#include <optional>
#include <string>

#include "platform/platform.h"

// The open dialog's choice. A confirmed choice without usable names (an empty one, one holding
// a NUL, several where one was asked for) is a failed dialog: its names are dropped.
FileChoice chooseFilesToOpen(const OpenFileRequest& request);

enum FileDialogError {
    FileDialogErrorNone = 0,  // a plain cancel
    FileDialogErrorFailed = 1,
};

// The chosen path, or nothing when the user cancelled or the dialog failed (*error tells which):
// no single usable name, or a path longer than maxLength bytes.
std::optional<std::string> chooseFileToOpen(const OpenFileRequest& request, std::size_t maxLength,
                                            FileDialogError* error = nullptr);
std::optional<std::string> chooseSaveName(const SaveFileRequest& request, std::size_t maxLength,
                                          FileDialogError* error = nullptr);
