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
    std::string sweepList;  // empty: every sweep
};

struct CombineRequest {
    const CombineMethodRow* method = nullptr;  // a row of combineMethods() or of a caller's table
    std::vector<RequestSource> sources;
    bool invert = false;
    std::optional<std::int32_t> baselineSweep;  // a subtraction within one file: default 1
    std::optional<std::string> suffix;          // default: the method's
};

// What the plan decides with the request, opening each source once to read its header. A
// refusal comes with plan.refusal and plan.message (and plan.messages naming the file when
// there is one); nothing is written.
CombinePlan planCombine(const CombineRequest& request);

// Runs a plan of planCombine(request); the host answers the questions and sees the messages.
CombineResult runPlan(const CombinePlan& plan, CombineHost& host);
