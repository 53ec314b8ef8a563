#pragma once
// The caption line of a parameter dialog.

#include <string>

#include "paramdlg/dialog_spec.h"

inline constexpr size_t kMaxCaptionLength = 255;

// caption, then " - " and fileName when fileName is not empty; at most 255 characters.
std::string captionText(const DialogSpec& spec);
// Shows captionText on the running dialog of this description, if one runs (through
// spec.captionChanged); nothing visible otherwise.
void updateCaption(DialogSpec& spec);
