#pragma once
// The About box and the texts it shows.

#include <string>
#include <string_view>

class QWidget;

inline constexpr char kRevision[] = "$Revision: 5.5 $";

// The text after ": " up to the next blank ("5.5"); empty when there is no ": ".
std::string versionFromRevision(std::string_view revision);
// "SweepMix, Version 5.5".
std::string aboutTitleLine();
// Our notice, ending with the build date as the compiler writes it ("Mmm dd yyyy").
std::string aboutNotice();

// Modal, owned by the window; its OK button closes it.
void runAboutBox(QWidget* owner);
