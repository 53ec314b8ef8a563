// The desktop program's command line: an option is never taken as a file name.

#include "appmodel/program_arguments.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::vector<std::string> arguments;
    ProgramRequest request;
    std::vector<std::string> files;
    std::string error;
};

// A lone "--" ends the options, so "--help" after it is a file name, and a lone "-" is a name as
// well. A bad option leaves the file list empty even when a name came before it, as with
// "cell1.abf" ahead of "--force".
TEST(ProgramArguments, OptionsAndNames) {
    const Case cases[] = {
        {{}, ProgramRequestRun, {}, ""},
        {{"cell1.abf", "cell2.abf"}, ProgramRequestRun, {"cell1.abf", "cell2.abf"}, ""},
        {{"--help"}, ProgramRequestHelp, {}, ""},
        {{"--version"}, ProgramRequestVersion, {}, ""},
        {{"-h"}, ProgramRequestBadOption, {}, "unknown option '-h'"},
        {{"cell1.abf", "--force"}, ProgramRequestBadOption, {}, "unknown option '--force'"},
        {{"--help", "cell1.abf"},
         ProgramRequestBadOption,
         {},
         "option '--help' takes no other argument"},
        {{"--", "--help", "-x.abf"}, ProgramRequestRun, {"--help", "-x.abf"}, ""},
        {{"-"}, ProgramRequestRun, {"-"}, ""},
    };
    for (const Case& c : cases) {
        const ProgramArguments parsed = parseProgramArguments(c.arguments);
        // Labels a failing case by its first argument. The empty command line needs its own label
        // because front() on an empty vector is undefined.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments.front();
        EXPECT_EQ(parsed.request, c.request) << shown;
        EXPECT_EQ(parsed.files, c.files) << shown;
        EXPECT_EQ(parsed.error, c.error) << shown;
    }
}

}  // namespace
