#pragma once
// UTF-8 inside the program, UTF-16 at the Windows boundary.
#ifdef _WIN32
#include <string>
#include <string_view>

// Empty when `utf8` is not valid UTF-8: such a name names nothing.
std::wstring toUtf16(std::string_view utf8);
std::string toUtf8(std::wstring_view utf16);
// The system's text for an error code, in UTF-8, on one line.
std::string windowsErrorText(unsigned long error);
#endif
