#pragma once
// The message helpers the shell and the engine report through.

#include <string_view>

#include "platform/platform.h"

inline constexpr char kProgramName[] = "SWEEPMIX";
inline constexpr char kUntitled[] = "(untitled)";

// Modal box without owner, caption "Error", warning icon, OK.
MessageButton showError(std::string_view text);

// Modal box without owner, the caption given, warning icon, Yes and No; the button pressed.
MessageButton askYesNo(std::string_view text, std::string_view caption);

// Modal box owned by the window, caption "SWEEPMIX", warning icon, OK. The first "%s" of the
// format becomes the name, or "(untitled)" when the name is empty; "%%" becomes "%"; any other
// '%' stays as it is.
MessageButton showWarning(WindowHandle owner, std::string_view format, std::string_view name);

// "SWEEPMIX - <title>", or "SWEEPMIX - (untitled)" when the title is empty.
void setWindowTitle(WindowHandle window, std::string_view title);
