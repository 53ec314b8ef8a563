#pragma once
// File dialogs with their results laid out in the caller's fixed buffers.
//
// Open, one file: the full path; the file title is its name; the extension offset points just
// past the name's last point, or at the terminating NUL when the name has none, so it is never
// 0 for one file.
// Open, several files: the directory, a NUL, each name followed by a NUL, and one more NUL; the
// file title is empty and the extension offset is 0.
// Save: the full path, with the default extension appended when the chosen name has none.

#include <span>

#include "platform/platform.h"

enum FileDialogError {
    FileDialogErrorNone = 0,
    FileDialogErrorFailed = 1,
    FileDialogErrorBufferTooSmall = 0x3003,  // the result did not fit the caller's buffer
};

// Both return 1 when the user confirmed a choice that fits the buffers, else 0 with the result
// empty and the reason in *error (FileDialogErrorNone for a plain cancel). The file title is cut
// to its buffer; an empty title buffer is allowed.
int showOpenFileDialog(const OpenFileRequest& request, std::span<char> result,
                       std::span<char> fileTitle, unsigned* extensionOffset,
                       FileDialogError* error);
int showSaveFileDialog(const SaveFileRequest& request, std::span<char> result,
                       std::span<char> fileTitle, FileDialogError* error);
