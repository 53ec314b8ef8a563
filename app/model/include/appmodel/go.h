#pragma once
// Go: the method the option dialog's answers call for, planned and run on the selection.
//
//     CombinePlan plan = planCombine(state);
//     CombineResult result = runPlan(state, plan, owner);
//     if (result.outcome == RunOutputDeclined) ...  // result.declined names the outputs

#include <span>

#include "appmodel/combine_state.h"
#include "combine/method_table.h"
#include "combine/plan.h"
#include "platform/platform.h"

// What Go would do, touching no file. The rows are combineMethods() unless a caller gives its own.
CombinePlan planCombine(const CombineState& state);
CombinePlan planCombine(const CombineState& state, std::span<const CombineMethodRow> table);

// Runs the plan on the state it was made from; the desktop program's boxes, save dialog and
// progress window answer the engine.
CombineResult runPlan(CombineState& state, const CombinePlan& plan, WindowHandle owner);
