#pragma once
// The desktop program's command line: file names, or --help or --version alone.

#include <string>
#include <vector>

enum ProgramRequest {
    ProgramRequestRun,
    ProgramRequestHelp,
    ProgramRequestVersion,
    ProgramRequestBadOption,
};

struct ProgramArguments {
    ProgramRequest request = ProgramRequestRun;
    std::vector<std::string> files;  // for ProgramRequestRun
    std::string error;               // for ProgramRequestBadOption, e.g. "unknown option '-x'"
};

// The arguments after the program name. Anything that starts with '-' is an option, never a
// file name; after "--" every argument is a file name.
ProgramArguments parseProgramArguments(const std::vector<std::string>& arguments);

// What --help prints, and the one line that follows an option error.
extern const char kProgramHelp[];
extern const char kProgramUsageLine[];
