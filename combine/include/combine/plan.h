#pragma once
// Go in two steps: plan, then run. planCombine says what Go would do with the selection and the
// options (the method, its outputs, the sweeps each source gives, or the refusal) without a
// dialog and without touching a file; runPlan does it. The desktop program's Go command and the
// command line both go through these two calls, so they cannot disagree.
//
//     CombinePlan plan = planCombine(state);
//     CombineResult result = runPlan(state, plan, owner);
//     if (result.outcome == RunOutputDeclined) ...  // result.declined names the outputs

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "combine/combine_state.h"
#include "combine/host.h"
#include "combine/method_table.h"
#include "combine/options.h"
#include "combine/source_file.h"

enum PlanKind {
    PlanNothing,  // no file selected: Go does nothing
    PlanRefused,  // Go shows message and writes nothing
    PlanMethod,   // Go runs method
    PlanFailed,   // a source could not be read (the message names it)
};

enum PlanRefusal {
    RefusalNone,
    RefusalConflict,        // more than one method chosen
    RefusalSuffix,          // empty, too long, or it would put the output in another folder
    RefusalTooManyFiles,    // more than kMaxSources
    RefusalSweepList,       // a sweep list that is not one, or names no sweep
    RefusalBaseline,        // a baseline sweep the file does not have, or more than one file
    RefusalNotOffered,      // the method does not fit the files
    RefusalSources,         // the files cannot be combined at all (mode, data format)
    RefusalNoOutput,        // the method would write nothing for these files
    RefusalOutputIsSource,  // an output would replace one of the sources
};

// The characters that separate folders in a path here: a suffix holding one is refused.
#ifdef _WIN32
inline constexpr char kPathSeparators[] = "/\\";
#else
inline constexpr char kPathSeparators[] = "/";
#endif

struct PlannedSource {
    std::string path;
    std::vector<std::uint32_t> sweeps;  // the sweeps it contributes, in order
};

struct CombinePlan {
    PlanKind kind = PlanNothing;
    const CombineMethodRow* method = nullptr;  // PlanMethod
    PlanRefusal refusal = RefusalNone;         // PlanRefused: why
    std::string message;                       // PlanRefused: the text of the "Error" box
    std::string suffix;                        // the method's suffix as the run will use it
    std::vector<std::string> outputs;          // where it writes, in order
    std::vector<PlannedSource> sources;        // every selected source, in order
    std::vector<CombineMessage> messages;      // of the plan: refusals, failures, warnings

    // What runPlan(plan, host) runs: the described sources and the options.
    std::vector<SourceFile> files;
    CombineOptions options;
};

// What Go would do. The rows are combineMethods() unless a caller gives its own table.
CombinePlan planCombine(const CombineState& state);
CombinePlan planCombine(const CombineState& state, std::span<const CombineMethodRow> table);

// The output name before any question: the suffix goes in before the extension of the file
// name (at the end when the name has none).
std::string outputPathFor(std::string_view sourcePath, std::string_view suffix);

enum RunOutcome {
    RunNothing,         // nothing was selected
    RunWritten,         // every output written
    RunRefused,         // conflicting methods, or a check of the method refused the sources
    RunStopped,         // a file could not be opened, read or written (already reported)
    RunOutputDeclined,  // the user did not let an existing output be overwritten
};

struct CombineResult {
    RunOutcome outcome = RunNothing;
    int methodResult = 0;                  // 1, 0 or -1 as the method returned; -1 for a conflict
    std::vector<std::string> written;      // outputs finished, in order
    std::vector<std::string> declined;     // outputs whose names the user gave up
    std::vector<CombineMessage> messages;  // every message of the run, in order
};

// Runs the plan on the state it was made from, with the usual messages and questions.
CombineResult runPlan(CombineState& state, const CombinePlan& plan, WindowHandle owner);
