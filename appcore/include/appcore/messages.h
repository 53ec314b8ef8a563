#pragma once
// The message helpers the shell and the engine report through.

#include <string_view>

#include "abf/abf.h"
#include "platform/platform.h"

inline constexpr char kProgramName[] = "SWEEPMIX";
inline constexpr char kUntitled[] = "(untitled)";

// Modal box without owner, caption "Error", warning icon, OK.
MessageButton showError(std::string_view text);

// Modal box without owner, the caption given, warning icon, Yes and No; the button pressed.
MessageButton askYesNo(std::string_view text, std::string_view caption);

// Shows the library's message for the code, naming the whole file, in an error box;
// "Unknown error number: <code>" when the library has none. Returns 0, so that a
// caller can return it as its own failure.
int reportAbfError(const char* fileName, AbfErrorCode code);

// Modal box owned by the window, caption "SWEEPMIX", warning icon, OK. The first "%s" of the
// format becomes the name, or "(untitled)" when the name is empty; "%%" becomes "%"; any other
// '%' stays as it is.
MessageButton showWarning(WindowHandle owner, std::string_view format, std::string_view name);

// "SWEEPMIX - <title>", or "SWEEPMIX - (untitled)" when the title is empty.
void setWindowTitle(WindowHandle window, std::string_view title);
