#pragma once
// What sweepmix-batch says on stderr: one line per failure, "sweepmix-batch: FILE: message" or
// "sweepmix-batch: message" when no file is involved.

#include <string>
#include <string_view>

#include "abf/abf.h"

// Prints "sweepmix-batch: <text>" with the text's line breaks turned into blanks.
void say(std::string_view text);
// Prints "sweepmix-batch: <path>: <text>".
void sayAbout(std::string_view path, std::string_view text);
// The library's message for code, naming the whole file, on one line.
std::string libraryText(AbfErrorCode code, const std::string& path);
