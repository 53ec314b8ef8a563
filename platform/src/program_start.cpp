/*
 * Supplies the program's arguments and sets up its output streams. On Windows the arguments come
 * from the wide command line, as argv is in the ANSI code page and can lose characters; elsewhere
 * argv is copied unchanged.
 */
#include "platform/program_start.h"

#ifdef _WIN32
// windows.h first: shellapi.h builds on it.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/utf16.h"

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
    // The array and its strings are one block, so one call frees them, after the copies are made.
    LocalFree(wide);
    return arguments;
}

void prepareStandardStreams() {
    // Text mode would turn each "\n" into "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

#else

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void prepareStandardStreams() {}

#endif
