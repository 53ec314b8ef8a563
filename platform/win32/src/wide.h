#pragma once
// UTF-8 inside, UTF-16 at the window functions.

#include <string>
#include <string_view>

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
