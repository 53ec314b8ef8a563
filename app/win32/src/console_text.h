#pragma once
// Text for the user from a window program, which has no console of its own: --help and
// --version to the standard stream when it is a console or a redirect, else to the console of
// the program that started it, else in a box.

#include <string_view>

enum ConsoleStream { ConsoleOut, ConsoleError };
enum ConsoleDestination { DestinationStream, DestinationParentConsole, DestinationBox };

// Writes UTF-8 text; returns where it went.
ConsoleDestination writeProgramText(std::string_view text, ConsoleStream stream);
