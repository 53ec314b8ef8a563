#pragma once
// The About box: the program's icon, its name and version, our notice and OK.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// "SweepMix, Version 0.1" and the notice with the build date, as the Linux program shows them.
std::string aboutTitleLine();
std::string aboutNotice();

// The box as an in-memory dialog template (DWORD-aligned).
std::vector<std::uint32_t> aboutBoxTemplate();

// Modal, owned by the window; OK, Enter and Escape close it.
void runAboutBox(HWND owner);
