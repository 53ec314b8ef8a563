#include "appmodel/go.h"

#include <algorithm>
#include <vector>

#include "appmodel/platform_host.h"

namespace {

const char* conflictMessage(int count) {
    for (const MethodConflict& c : methodConflicts())
        if (count >= c.minFiles && (c.maxFiles == 0 || count <= c.maxFiles)) return c.message;
    return "Conflicting combine methods. More than 1 method checked.";
}

}  // namespace

CombinePlan planCombine(const CombineState& state) { return planCombine(state, combineMethods()); }

CombinePlan planCombine(const CombineState& state, std::span<const CombineMethodRow> table) {
    CombinePlan plan;
    CombineOptions options = state.options;
    std::span<SourceFile> files = selectedFiles(options);
    if (files.empty()) return plan;
    const int count = static_cast<int>(files.size());

    std::vector<const CombineMethodRow*> chosen;
    const CombineMethodRow* fallback = nullptr;
    for (const CombineMethodRow& row : table) {
        if (!row.flag) {
            if (!fallback) fallback = &row;
        } else if (looksAtFlag(row, count) && *row.flag(options) == 'Y') {
            chosen.push_back(&row);
        }
    }
    if (chosen.size() > 1) {
        refuse(plan, RefusalConflict, conflictMessage(count));
        return plan;
    }
    const CombineMethodRow* row = chosen.empty() ? fallback : chosen.front();
    if (!row) return plan;
    planMethod(*row, options, files, plan);
    return plan;
}

CombineResult runPlan(CombineState& state, const CombinePlan& plan, WindowHandle owner) {
    PlatformHost host(owner);
    return runPlan(plan, selectedFiles(state.options), state.options, host);
}
