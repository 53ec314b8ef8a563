#pragma once
// The engine as values: a request names the method, the sources with their sweep lists as text,
// the options and what to do with an existing output; planCombine(request) opens each source
// once and gives the plan or the refusal; runPlan(plan, host) writes and gives the result.
//
//     CombineRequest request{.method = findMethod(combineMethods(), "average"),
//                            .sources = {{"a.abf", ""}, {"b.abf", "1..5"}}};
//     CombinePlan plan = planCombine(request);
//     if (plan.kind == PlanMethod) CombineResult result = runPlan(plan, host);

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "combine/host.h"
#include "combine/method_table.h"
#include "combine/plan.h"

struct RequestSource {
    std::string path;
    std::string sweepList;  // empty: every sweep (see CombineRequest::desktopRules)
};

struct CombineRequest {
    const CombineMethodRow* method = nullptr;  // a row of combineMethods() or of a caller's table
    std::vector<RequestSource> sources;
    // The sources' facts, one per source in order, when the caller has read them already (the
    // desktop program at Open): the plan then opens no file. Empty: the plan reads them.
    std::vector<SourceFile> facts;
    bool invert = false;
    std::optional<std::int32_t> baselineSweep;  // a subtraction within one file: default 1
    std::optional<std::string> suffix;          // default: the method's
    // The desktop program's Go, which keeps the rules it has always had: Open has refused what
    // cannot be combined, and the method's run makes its own checks and says what it refuses.
    // So the plan takes every list as the option dialog keeps it (a list that is not one, names
    // no sweep or would not fit the dialog's field once completed gives no sweep; an empty list
    // is not "every sweep"; a method taking every sweep ignores the lists), keeps the baseline
    // sweep as given and leaves the method's fit, its outputs and its checks to the run.
    bool desktopRules = false;
    // Whether the plan makes the method's checks of the sources, so that it holds their refusal
    // (a dry run needs it). Every method makes them again when it runs, before it names or writes
    // anything: a caller that runs the plan at once and says the run's messages as they come can
    // leave them to the run, which then opens and walks the sources once instead of twice.
    bool checkInPlan = true;
};

// What the plan decides with the request, opening each source once to read its header. A
// refusal comes with plan.refusal and plan.message (and plan.messages naming the file when
// there is one); nothing is written.
CombinePlan planCombine(const CombineRequest& request);
