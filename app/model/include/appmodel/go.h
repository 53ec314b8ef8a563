#pragma once
// Go: the method the option dialog's answers call for, as a request to the engine's planner, run
// on the selection. The run's lists go back into the dialog's fields, an open range completed
// ("5.." becomes "5..20").
//
//     CombinePlan plan = planCombine(state);
//     CombineResult result = runPlan(state, plan, owner);
//     if (result.outcome == RunOutputDeclined) ...  // result.declined names the outputs

#include <span>

#include "appmodel/combine_state.h"
#include "appmodel/dialog_methods.h"
#include "combine/method_table.h"
#include "combine/plan.h"
#include "combine/request.h"
#include "platform/platform.h"

// What Go would do, touching no file. The rows are combineMethods() and dialogMethods() unless a
// caller gives its own (an engine row without a dialog row is never chosen).
CombinePlan planCombine(const CombineState& state);
CombinePlan planCombine(const CombineState& state, std::span<const CombineMethodRow> table,
                        std::span<const DialogMethodRow> dialogRows);

// The request Go makes of row for the selection and options of state.
CombineRequest goRequest(const CombineState& state, const CombineMethodRow& row,
                         const DialogMethodRow& dialogRow);

// Runs the plan on the state it was made from; the desktop program's boxes, save dialog and
// progress window answer the engine.
CombineResult runPlan(CombineState& state, const CombinePlan& plan, WindowHandle owner);
