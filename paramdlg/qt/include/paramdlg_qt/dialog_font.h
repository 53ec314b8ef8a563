#pragma once
// The dialog font and text extents in it.

#include <QFont>
#include <QSize>
#include <string_view>

#include "paramdlg/dialog_spec.h"

// fontName at a character height of fontSize pixels; a missing typeface falls back to a sans face.
QFont dialogFont(const DialogSpec& spec);
// Width and height in pixels of text in the dialog font (the running dialog's, else dialogFont).
QSize measureText(const DialogSpec& spec, std::string_view text);
