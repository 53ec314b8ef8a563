/*
 * Sorts the argument strings into file names or a request for help, the version or an error. One
 * pass from left to right decides on each argument by its first characters, and the first refused
 * option ends the pass, dropping the names gathered before it.
 */
#include "appmodel/program_arguments.h"

const char kProgramUsageLine[] = "Usage: sweepmix [--help | --version] [FILE...]";

const char kProgramHelp[] =
    "Usage: sweepmix [FILE...]\n"
    "       sweepmix --help | --version\n"
    "\n"
    "Combine ABF recordings in the desktop program. Without a file name it starts with the\n"
    "file dialog. Names given (at most 30, relative to the current folder) are selected as\n"
    "the file dialog would select them, combined with the method and options saved from the\n"
    "last session, and then the option dialog comes up.\n"
    "\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --          every argument after it is a file name\n";

namespace {

ProgramArguments refused(std::string error) {
    ProgramArguments parsed;
    parsed.request = ProgramRequestBadOption;
    parsed.error = std::move(error);
    return parsed;
}

}  // namespace

ProgramArguments parseProgramArguments(const std::vector<std::string>& arguments) {
    ProgramArguments parsed;
    bool namesOnly = false;
    for (const std::string& argument : arguments) {
        // An empty string and a lone "-" are shorter than two characters, so they count as file
        // names, and after "--" so does "--help".
        if (namesOnly || argument.size() < 2 || argument[0] != '-') {
            parsed.files.push_back(argument);
        } else if (argument == "--") {
            namesOnly = true;
        } else if (argument == "--help" || argument == "--version") {
            // Counts names as well as options, so "--help a.abf" and "a.abf --help" are both
            // refused.
            if (arguments.size() == 1) {
                parsed.request = argument == "--help" ? ProgramRequestHelp : ProgramRequestVersion;
                return parsed;
            }
            return refused("option '" + argument + "' takes no other argument");
        } else {
            return refused("unknown option '" + argument + "'");
        }
    }
    return parsed;
}
