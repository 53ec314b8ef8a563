#pragma once
// The About box and the texts it shows.

#include <string>

class QWidget;

// "SweepMix, Version 0.1", the version of project() in the top-level CMakeLists.txt.
std::string aboutTitleLine();
// Our notice, ending with the build date as the compiler writes it ("Mmm dd yyyy").
std::string aboutNotice();

// Modal, owned by the window; its OK button closes it.
void runAboutBox(QWidget* owner);
