#pragma once
// The combine methods as one table: the engine's half of each method (name, file counts, naming,
// run function). The command line's subcommands are read from it; the option dialog's half of a
// method (its questions and suffix label) is a row of the desktop program's table with the same
// command. A new method is a row in each plus the file that does its work.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "combine/options.h"
#include "combine/run_session.h"
#include "combine/source_file.h"

// What a method's run function is given: the selection, the options, its own suffix.
struct MethodCall {
    std::span<SourceFile> files;
    const CombineOptions& options;
    std::string_view suffix;
    RunSession& run;
};

// Where the outputs of a method go.
enum OutputNaming {
    NamingFirstSource,  // one output next to the first source
    NamingEachSource,   // one output next to each source the method takes (see takesSource)
};

// Command-line options a method takes beyond the common ones.
enum MethodExtra : unsigned {
    ExtraNone = 0,
    ExtraBaseline = 1u << 0,  // --baseline N: CombineOptions::baselineSweep, one file only
    ExtraInvert = 1u << 1,    // --invert: CombineOptions::invert
};

struct CombineMethodRow {
    const char* command;  // its name on the command line, e.g. "average"
    const char* summary;  // one line of help for the command line

    // Its Y/N option, or null for the method Go runs when no other is chosen (one such row).
    char* (*flag)(CombineOptions& options);
    std::array<char, kSuffixSize>* (*suffix)(CombineOptions& options);
    const char* defaultSuffix;  // as setDefaultOptions leaves it

    // Go looks at the flag for this many selected files (maxFiles 0: no upper limit).
    int minFiles;
    int maxFiles;

    // Whether the method fits these files (the option dialog offers it then).
    bool (*offered)(std::span<const SourceFile> files);
    // Why the method does not fit, in words.
    std::string (*notOfferedText)(std::span<const SourceFile> files);

    OutputNaming naming;
    // For NamingEachSource: the sources that get an output, and why another is passed over.
    bool (*takesSource)(const SourceFile& file);
    std::string (*passedOverText)(const SourceFile& file);
    bool everySweep;  // takes every sweep of a source, whatever its list says
    // Said on the command line when the selection would give no output at all.
    const char* noOutputText;
    unsigned extras;  // MethodExtra bits

    // Runs the method: 1 written, 0 given up or failed, -1 refused (as the methods return).
    std::function<int(const MethodCall&)> run;
    // The checks of its run alone, before any output is named, on the sources' headers, starts,
    // lengths and tags: 1 passed, 0 a source could not be read, -1 refused. Null: none.
    std::function<int(const MethodCall&)> check;
};

// When more than one method is chosen for this many files, Go shows message and runs nothing.
struct MethodConflict {
    int minFiles;
    int maxFiles;  // 0: no upper limit
    const char* message;
};

// The built-in methods: concatenate (the default), subtract, average, reduce. Their order is
// the order of the option dialog's questions and suffix items.
std::span<const CombineMethodRow> combineMethods();
std::span<const MethodConflict> methodConflicts();

// The row whose command is name, or null.
const CombineMethodRow* findMethod(std::span<const CombineMethodRow> table, std::string_view name);

// Whether the row's flag counts for a selection of fileCount files.
bool looksAtFlag(const CombineMethodRow& row, int fileCount);
