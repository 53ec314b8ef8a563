#pragma once
// UTF-8 inside the program, UTF-16 at the window functions.

#include <string>
#include <string_view>

std::wstring utf16Text(std::string_view utf8);
std::string utf8Text(std::wstring_view utf16);
