#pragma once
// The combine methods as one table: the engine's half of each method (name, file counts, naming,
// run function). The command line's subcommands are read from it; the option dialog's half of a
// method (its questions, its Y/N option and suffix field) is a row of the desktop program's table
// with the same command. A new method is a row in each plus the file that does its work.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "combine/methods.h"
#include "combine/run_session.h"
#include "combine/source_file.h"

// What a method's run function is given: the planned sources, the options, its own suffix.
struct MethodCall {
    std::span<const PlannedSource> sources;
    bool invert = false;
    std::int32_t baselineSweep = 1;  // a subtraction within one file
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
    ExtraBaseline = 1u << 0,  // --baseline N: MethodCall::baselineSweep, one file only
    ExtraInvert = 1u << 1,    // --invert: MethodCall::invert
};

struct CombineMethodRow {
    const char* command;        // its name on the command line, e.g. "average"
    const char* summary;        // one line of help for the command line
    const char* defaultSuffix;  // e.g. "-averaged"

    // Go looks at the method's option for this many selected files (maxFiles 0: no upper limit).
    int minFiles;
    int maxFiles;

    // Whether the method fits these files (the option dialog offers it then).
    bool (*offered)(std::span<const SourceFile> files);
    // Why the method does not fit, in words.
    std::string (*notOfferedText)(std::span<const SourceFile> files);

    OutputNaming naming;
    // For NamingEachSource: why a source gets no output, empty when it gets one. Null: every
    // source gets one.
    std::string (*passedOverText)(const SourceFile& file);
    bool everySweep;  // takes every sweep of a source, whatever its list says
    // Said on the command line when the selection would give no output at all.
    const char* noOutputText;
    unsigned extras;  // MethodExtra bits

    // Runs the method: 1 written, 0 given up or failed, -1 refused (as the methods return). With
    // StageCheck it stops after the checks of its run, before any output is named.
    int (*run)(const MethodCall& call, MethodStage stage);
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

// Whether the row's option counts for a selection of fileCount files.
bool looksAtFlag(const CombineMethodRow& row, int fileCount);

// Whether a method naming an output after each source makes one for this source.
bool takesSource(const CombineMethodRow& row, const SourceFile& file);

// Every file has the channel count of the first.
bool sameChannels(std::span<const SourceFile> files);
