#pragma once
// A combine in two steps: the plan (the method, its outputs, the sweeps each source gives, or the
// refusal), then the run into a result (outcome, outputs written and declined, messages). Both
// front ends plan a CombineRequest (combine/request.h) and run the plan with runPlan, so they
// cannot disagree.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "combine/host.h"
#include "combine/method_table.h"
#include "combine/source_file.h"

enum PlanKind {
    PlanNothing,  // no file selected: Go does nothing
    PlanRefused,  // Go shows message and writes nothing
    PlanMethod,   // Go runs method
    PlanFailed,   // a source could not be read, or holds no recording (the message names it)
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
    RefusalChecks,          // the method's checks refused the sources (counts, sizes, times...)
};

struct CombinePlan {
    PlanKind kind = PlanNothing;
    const CombineMethodRow* method = nullptr;  // PlanMethod
    PlanRefusal refusal = RefusalNone;         // PlanRefused: why
    std::string message;                       // PlanRefused: the text of the "Error" box
    std::string suffix;                        // the method's suffix as the run will use it
    bool invert = false;                       // for a method that takes ExtraInvert
    std::int32_t baselineSweep = 1;            // for a subtraction within one file
    std::vector<std::string> outputs;          // where it writes, in order
    std::vector<PlannedSource> sources;        // every selected source, in order
    std::vector<CombineMessage> messages;      // of the plan: refusals, failures, warnings
};

// Makes plan a refusal with its message (naming file when there is one).
void refuse(CombinePlan& plan, PlanRefusal why, std::string text, std::string file = {});

// The output name before any question: the suffix goes in before the extension of the file
// name (at the end when the name has none).
std::string outputPathFor(std::string_view sourcePath, std::string_view suffix);

enum RunOutcome {
    RunNothing,         // nothing was selected
    RunWritten,         // every output written
    RunRefused,         // conflicting methods, or a check of the method refused the sources
    RunStopped,         // a file could not be opened, read or written (already reported)
    RunOutputDeclined,  // the user did not let an existing output be overwritten
    RunCancelled,       // the host asked the run to stop; only outputs already finished stay
};

struct CombineResult {
    RunOutcome outcome = RunNothing;
    int methodResult = 0;                  // 1, 0 or -1 as the method returned; -1 for a conflict
    std::vector<std::string> written;      // outputs finished, in order
    std::vector<std::string> declined;     // outputs whose names the user gave up
    std::vector<CombineMessage> messages;  // every message of the run, in order
    // The sweeps a reader finds in each output of written, in its order.
    std::vector<std::uint32_t> writtenSweeps;
};

// Runs the plan through the host; a plan that is no method's tells the host its messages. The
// run does not repeat a warning the plan holds: its caller has told it. The plan is left as it
// is, so a copy runs the same.
CombineResult runPlan(const CombinePlan& plan, CombineHost& host);
