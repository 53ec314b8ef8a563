// Go's choice of method, as a plan that can be looked at before it is run.
#include "combine/plan.h"

#include <algorithm>
#include <cstring>

#include "appcore/messages.h"
#include "method_run.h"
#include "sweeplist/sweeplist.h"

namespace {

// A suffix field that lost its terminator is read up to its last character.
std::string textOf(const std::array<char, kSuffixSize>& buffer) {
    return {buffer.data(), strnlen(buffer.data(), buffer.size() - 1)};
}

std::span<SourceFile> selectedFiles(const CombineOptions& o) {
    return o.files.first(std::min(o.files.size(), static_cast<size_t>(std::max(o.fileCount, 0))));
}

const char* conflictMessage(int count) {
    for (const MethodConflict& c : methodConflicts())
        if (count >= c.minFiles && (c.maxFiles == 0 || count <= c.maxFiles)) return c.message;
    return "Conflicting combine methods. More than 1 method checked.";
}

// The sweeps the method takes from the source; the list text is parsed from a copy, as the
// parser completes the text it reads.
std::vector<std::uint32_t> contributedSweeps(const CombineMethodRow& row, const SourceFile& f) {
    const auto total = static_cast<std::uint32_t>(std::max<std::int32_t>(f.sweepTotal, 0));
    std::vector<std::uint32_t> sweeps;
    if (row.everySweep) {
        if (!row.takesSource || row.takesSource(f))
            for (std::uint32_t s = 1; s <= total; ++s) sweeps.push_back(s);
        return sweeps;
    }
    std::array<char, kSweepListSize> list = f.sweepList;
    return listValues(list.data(), list.size(), 1, total);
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
        plan.kind = PlanRefused;
        plan.refusal = RefusalConflict;
        plan.message = conflictMessage(count);
        return plan;
    }
    const CombineMethodRow* row = chosen.empty() ? fallback : chosen.front();
    if (!row) return plan;

    plan.kind = PlanMethod;
    plan.method = row;
    plan.suffix = textOf(*row->suffix(options));
    // Typed, or read from someone else's parameter file: "/../x" would write elsewhere.
    if (const size_t at = plan.suffix.find_first_of(kPathSeparators); at != std::string::npos) {
        plan.kind = PlanRefused;
        plan.refusal = RefusalSuffix;
        plan.message = std::string("The file suffix must not contain '") + plan.suffix[at] +
                       "': outputs are written next to their sources.";
        return plan;
    }
    for (const SourceFile& f : files) {
        plan.sources.push_back({f.path, contributedSweeps(*row, f)});
        const bool takes = row->naming == NamingEachSource
                               ? !row->takesSource || row->takesSource(f)
                               : &f == &files.front();
        if (takes) plan.outputs.push_back(outputPathFor(f.path, plan.suffix));
    }
    return plan;
}

CombineResult runPlan(CombineState& state, const CombinePlan& plan, WindowHandle owner) {
    CombineResult result;
    if (plan.kind == PlanNothing) return result;
    if (plan.kind == PlanRefused) {
        showError(plan.message);
        result.outcome = RunRefused;
        result.methodResult = kMethodRefused;
        return result;
    }
    RunRecord record;
    {
        RunRecordScope scope(record);
        MethodCall call{selectedFiles(state.options), state.options, plan.suffix, owner};
        result.methodResult = plan.method->run(call);
    }
    result.written = std::move(record.written);
    result.declined = std::move(record.declined);
    if (result.methodResult == kMethodWritten) {
        result.outcome = RunWritten;
    } else if (result.methodResult == kMethodRefused) {
        result.outcome = RunRefused;
    } else {
        result.outcome = result.declined.empty() ? RunStopped : RunOutputDeclined;
    }
    return result;
}
