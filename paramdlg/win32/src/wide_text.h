#pragma once
// UTF-8 inside, UTF-16 for the window functions.

#include <string>
#include <string_view>

std::wstring wideText(std::string_view utf8);
std::string narrowText(std::wstring_view utf16);
