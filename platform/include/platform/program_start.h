#pragma once
// What a program's main does first on every system.

#include <string>
#include <vector>

// The program's arguments in UTF-8: argv itself on POSIX; on Windows the UTF-16 command line,
// converted, so that names outside the ANSI code page arrive whole.
std::vector<std::string> programArguments(int argc, char** argv);
// Standard output and error carry the program's bytes unchanged: on Windows no '\r' is added
// before '\n', and a console shows UTF-8.
void prepareStandardStreams();
