/*
 * Turns the checked options into a plan and runs it. planCombine picks the one method the options
 * ask for, goRequest gathers its sources, facts and suffix, and runPlan carries the plan out with
 * the platform's boxes and progress display. Afterwards runPlan copies the sweep lists back into
 * the state, so the dialog agrees with what was run.
 */
#include "appmodel/go.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "appmodel/platform_host.h"

namespace {

// The first entry whose range holds the count wins. A maxFiles of 0 means no upper limit, so an
// entry with minimum 2 and maximum 0 fits five files.
const char* conflictMessage(int count) {
    for (const MethodConflict& c : methodConflicts())
        if (count >= c.minFiles && (c.maxFiles == 0 || count <= c.maxFiles)) return c.message;
    return "Conflicting combine methods. More than 1 method checked.";
}

// A field that lost its terminator is read up to its last character.
template <std::size_t N>
std::string textOf(const std::array<char, N>& field) {
    return {field.data(), strnlen(field.data(), N - 1)};
}

// Cuts text longer than N - 1 characters, leaving room for the terminator.
template <std::size_t N>
void store(std::array<char, N>& field, const std::string& text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field.data(), text.data(), length);
    field[length] = '\0';
}

}  // namespace

CombineRequest goRequest(const CombineState& state, const CombineMethodRow& row,
                         const DialogMethodRow& dialogRow) {
    // A copy, because the dialog row's accessors take options they could change and the state is
    // const here.
    CombineOptions options = state.options;
    CombineRequest request;
    request.method = &row;
    request.desktopRules = true;
    // Sources and facts grow together, so the same index means the same file in both.
    for (const SelectedFile& file : selectedFiles(options)) {
        request.sources.push_back({file.path, textOf(file.sweepList)});
        request.facts.push_back(file);
    }
    request.invert = options.invert == 'Y';
    request.baselineSweep = options.baselineSweep;
    if (dialogRow.suffix) request.suffix = textOf(*dialogRow.suffix(options));
    return request;
}

CombinePlan planCombine(const CombineState& state) {
    return planCombine(state, combineMethods(), dialogMethods());
}

// A method counts as chosen when its flag is looked at for this number of files and reads 'Y'.
// With none chosen, the first row without a flag is used; with two, such as subtract and average,
// the plan is refused.
CombinePlan planCombine(const CombineState& state, std::span<const CombineMethodRow> table,
                        std::span<const DialogMethodRow> dialogRows) {
    CombinePlan plan;
    CombineOptions options = state.options;
    const int count = static_cast<int>(selectedFiles(options).size());
    if (count == 0) return plan;

    std::vector<const CombineMethodRow*> chosen;
    const CombineMethodRow* fallback = nullptr;
    const DialogMethodRow* fallbackDialog = nullptr;
    const DialogMethodRow* chosenDialog = nullptr;
    for (const CombineMethodRow& row : table) {
        const DialogMethodRow* dialog = findDialogMethod(dialogRows, row.command);
        if (!dialog) continue;
        if (!dialog->flag) {
            if (!fallback) {
                fallback = &row;
                fallbackDialog = dialog;
            }
        } else if (looksAtFlag(row, count) && *dialog->flag(options) == 'Y') {
            chosen.push_back(&row);
            // Holds the last match only, which is enough because more than one chosen method is
            // refused below.
            chosenDialog = dialog;
        }
    }
    if (chosen.size() > 1) {
        refuse(plan, RefusalConflict, conflictMessage(count));
        return plan;
    }
    const CombineMethodRow* row = chosen.empty() ? fallback : chosen.front();
    const DialogMethodRow* dialog = chosen.empty() ? fallbackDialog : chosenDialog;
    if (!row) return plan;
    return planCombine(goRequest(state, *row, *dialog));
}

CombineResult runPlan(CombineState& state, const CombinePlan& plan, WindowHandle owner) {
    PlatformHost host(owner);
    CombineResult result = runPlan(plan, host);
    // Plans of another kind leave the sweep lists alone.
    if (plan.kind != PlanMethod) return result;
    // The dialog shows each list as the run read it.
    for (std::size_t i = 0; i < plan.sources.size() && i < state.sources.size(); ++i) {
        const PlannedSource& source = plan.sources[i];
        // The path must still match at this index, so a list never lands on a different file; an
        // empty list does not wipe what the user typed.
        if (source.sweepList.empty() || source.file.path != state.sources[i].path) continue;
        store(state.sources[i].sweepList, source.sweepList);
    }
    return result;
}
