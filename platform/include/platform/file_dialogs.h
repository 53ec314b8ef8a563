#pragma once
// File dialogs as the program's callers use them.
//
// Open, several files: the backend's choice, a directory and the names in it, checked.
// Open, one file, and save: the full path in the caller's buffer; the file title is its name; the
// extension offset points just past the name's last point, or at the terminating NUL when the
// name has none. Save appends the default extension when the chosen name has none.

#include <span>

#include "platform/platform.h"

// The open dialog's choice. A confirmed choice without usable names (an empty one, one holding
// a NUL, several where one was asked for) is a failed dialog: its names are dropped.
FileChoice chooseFilesToOpen(const OpenFileRequest& request);

enum FileDialogError {
    FileDialogErrorNone = 0,  // a plain cancel
    FileDialogErrorFailed = 1,
};

// Both return 1 when the user confirmed one file whose path fits the buffer, else 0 with the
// result empty and the reason in *error. The file title is cut to its buffer; an empty title
// buffer is allowed.
int showOpenFileDialog(const OpenFileRequest& request, std::span<char> result,
                       std::span<char> fileTitle, unsigned* extensionOffset,
                       FileDialogError* error);
int showSaveFileDialog(const SaveFileRequest& request, std::span<char> result,
                       std::span<char> fileTitle, FileDialogError* error);
