// Go's choice of method, as a plan that can be looked at before it is run.
#include "combine/plan.h"

#include <algorithm>
#include <cstring>

#include "abf/reader.h"
#include "combine/request.h"
#include "combine/source_facts.h"
#include "combine/suffix_rule.h"
#include "method_run.h"
#include "naming.h"
#include "sweeplist/sweeplist.h"

namespace {

// A suffix field that lost its terminator is read up to its last character.
std::string textOf(const std::array<char, kSuffixSize>& buffer) {
    return {buffer.data(), strnlen(buffer.data(), buffer.size() - 1)};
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

// Answers the checks of a plan: nothing is asked, nothing is shown.
class CheckHost : public CombineHost {
  public:
    void report(const CombineMessage&) override {}
    bool overwrite(const std::string&) override { return false; }
    std::string otherName(const std::string&) override { return {}; }
    void progressBegin(std::int64_t, std::string_view) override {}
    void progressAdvance(std::int64_t) override {}
    void progressEnd() override {}
    bool cancelled() override { return false; }
};

// The method's own checks on the plan's sources, as its run makes them before naming an output.
void checkSources(const CombineMethodRow& row, CombinePlan& plan) {
    if (!row.check) return;
    // The checks complete open ranges of the lists in place: they work on a copy.
    std::vector<SourceFile> files = plan.files;
    CombineOptions options = plan.options;
    options.files = files;
    CheckHost host;
    RunSession run(host);
    MethodCall call{files, options, plan.suffix, run};
    const int result = row.check(call);
    plan.messages.insert(plan.messages.end(), run.messages().begin(), run.messages().end());
    if (result == kMethodWritten) return;
    plan.kind = result == kMethodRefused ? PlanRefused : PlanFailed;
    if (result == kMethodRefused) plan.refusal = RefusalChecks;
    plan.outputs.clear();
    if (!run.messages().empty()) plan.message = run.messages().back().text;
}

}  // namespace

void refuse(CombinePlan& plan, PlanRefusal why, std::string text, std::string file) {
    plan.kind = PlanRefused;
    plan.refusal = why;
    plan.outputs.clear();
    plan.messages.push_back({MessageError, 0, std::move(file), text, {}});
    plan.message = std::move(text);
}

void planMethod(const CombineMethodRow& row, CombineOptions& options, std::span<SourceFile> files,
                CombinePlan& plan) {
    plan.kind = PlanMethod;
    plan.method = &row;
    plan.suffix = textOf(*row.suffix(options));
    // The dialog checks its fields, but options may come from anywhere (a settings file).
    if (std::string why = suffixRefusal(plan.suffix); !why.empty()) {
        refuse(plan, RefusalSuffix, std::move(why));
        return;
    }
    for (const SourceFile& f : files) {
        plan.sources.push_back({f.path, contributedSweeps(row, f)});
        const bool takes = row.naming == NamingEachSource ? !row.takesSource || row.takesSource(f)
                                                          : &f == &files.front();
        if (takes) plan.outputs.push_back(outputPathFor(f.path, plan.suffix));
    }
}

namespace {

// Runs the plan's method on files with options through the host.
CombineResult runMethod(const CombinePlan& plan, std::span<SourceFile> files,
                        const CombineOptions& options, CombineHost& host) {
    CombineResult result;
    RunSession run(host);
    run.alreadySaid(plan.messages);
    MethodCall call{files, options, plan.suffix, run};
    result.methodResult = plan.method->run(call);
    result.written = run.written();
    result.writtenSweeps = run.writtenSweeps();
    result.declined = run.declinedOutputs();
    result.messages = run.messages();
    if (run.cancelled()) {
        result.outcome = RunCancelled;
    } else if (result.methodResult == kMethodWritten) {
        result.outcome = RunWritten;
    } else if (result.methodResult == kMethodRefused) {
        result.outcome = RunRefused;
    } else {
        result.outcome = result.declined.empty() ? RunStopped : RunOutputDeclined;
    }
    return result;
}

// A plan that will not run: its messages told to the host, and its outcome.
CombineResult notRun(const CombinePlan& plan, CombineHost& host) {
    CombineResult result;
    result.messages = plan.messages;
    for (const CombineMessage& message : plan.messages) host.report(message);
    if (plan.kind == PlanRefused) {
        result.outcome = RunRefused;
        result.methodResult = kMethodRefused;
    } else if (plan.kind == PlanFailed) {
        result.outcome = RunStopped;
    }
    return result;
}

}  // namespace

CombineResult runPlan(const CombinePlan& plan, std::span<SourceFile> files,
                      const CombineOptions& options, CombineHost& host) {
    if (plan.kind != PlanMethod) return notRun(plan, host);
    return runMethod(plan, files, options, host);
}

CombineResult runPlan(const CombinePlan& plan, CombineHost& host) {
    if (plan.kind != PlanMethod) return notRun(plan, host);
    // The methods complete open ranges of the lists in place: they work on a copy.
    std::vector<SourceFile> files = plan.files;
    CombineOptions options = plan.options;
    options.files = files;
    options.fileCount = static_cast<std::int32_t>(files.size());
    return runMethod(plan, files, options, host);
}

CombinePlan planCombine(const CombineRequest& request) {
    CombinePlan plan;
    const CombineMethodRow* row = request.method;
    const int count = static_cast<int>(request.sources.size());
    if (!row || request.sources.empty()) return plan;
    if (exceedsSourceLimit(request.sources.size())) {
        refuse(plan, RefusalTooManyFiles,
               "too many files: " + std::to_string(count) + " given, at most " +
                   std::to_string(kMaxSources));
        return plan;
    }
    CombineOptions& options = plan.options;
    setDefaultOptions(options);
    if (request.suffix) {
        const std::string& suffix = *request.suffix;
        if (std::string why = suffixRefusal(suffix); !why.empty()) {
            refuse(plan, RefusalSuffix, std::move(why));
            return plan;
        }
        *row->suffix(options) = suffixText(suffix);
    }

    // Each source opened once, for its header.
    plan.files.assign(request.sources.size(), SourceFile{});
    for (std::size_t i = 0; i < request.sources.size(); ++i) {
        const std::string& path = request.sources[i].path;
        AbfErrorCode code = 0;
        if (readSourceFacts(plan.files[i], path, &code) != 1) {
            plan.kind = PlanFailed;
            std::string text = libraryErrorText(code, path);
            plan.messages.push_back({MessageError, code, path, text, {}});
            plan.message = std::move(text);
            plan.files.clear();
            return plan;
        }
    }
    std::string warning;
    const std::string refusal = sourcesRefusal(plan.files, warning);
    if (!warning.empty()) plan.messages.push_back({MessageWarning, 0, {}, warning, {}});
    if (!refusal.empty()) {
        refuse(plan, RefusalSources, refusal);
        return plan;
    }
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        SourceFile& file = plan.files[i];
        const std::string& list = request.sources[i].sweepList;
        file.sweepList = {};
        if (list.empty()) {
            const std::string every = "1.." + std::to_string(file.sweepTotal);
            std::memcpy(file.sweepList.data(), every.data(), every.size());
            continue;
        }
        if (row->everySweep) {
            refuse(plan, RefusalSweepList,
                   std::string(row->command) + " takes every sweep of a file; give no sweep list",
                   file.path);
            return plan;
        }
        SweepListResult parsed = parseSweepList(list, 1, std::max(file.sweepTotal, 0));
        if (parsed.error) {
            refuse(plan, RefusalSweepList, describeSweepListError(list, *parsed.error), file.path);
            return plan;
        }
        if (parsed.sweeps.empty()) {
            refuse(plan, RefusalSweepList, "the sweep list \"" + list + "\" names no sweep",
                   file.path);
            return plan;
        }
        // Room for the methods to complete an open range ("5.." becomes "5..<last>").
        constexpr std::size_t kCompletionRoom = 11;
        if (list.size() + kCompletionRoom >= kSweepListSize) {
            refuse(plan, RefusalSweepList,
                   "the sweep list is too long: " + std::to_string(list.size()) +
                       " characters, at most " +
                       std::to_string(kSweepListSize - kCompletionRoom - 1),
                   file.path);
            return plan;
        }
        std::memcpy(file.sweepList.data(), list.data(), list.size());
    }

    if (request.baselineSweep) {
        const std::int32_t baseline = *request.baselineSweep;
        if (!(row->extras & ExtraBaseline) || plan.files.size() != 1) {
            refuse(plan, RefusalBaseline,
                   "a baseline sweep applies to a subtraction within one file");
            return plan;
        }
        if (baseline < 1 || baseline > plan.files[0].sweepTotal) {
            refuse(plan, RefusalBaseline,
                   "the baseline sweep " + std::to_string(baseline) +
                       " is not one of its sweeps 1.." + std::to_string(plan.files[0].sweepTotal),
                   plan.files[0].path);
            return plan;
        }
    }
    if (!row->offered(plan.files)) {
        refuse(plan, RefusalNotOffered, row->notOfferedText(plan.files));
        return plan;
    }
    if (row->flag) *row->flag(options) = 'Y';
    if (row->extras & ExtraInvert) options.invert = request.invert ? 'Y' : 'N';
    if ((row->extras & ExtraBaseline) && plan.files.size() == 1)
        options.baselineSweep = request.baselineSweep.value_or(1);
    options.files = plan.files;
    options.fileCount = count;

    planMethod(*row, options, plan.files, plan);
    if (plan.kind != PlanMethod) return plan;
    if (plan.outputs.empty()) {
        refuse(plan, RefusalNoOutput, row->noOutputText ? row->noOutputText : "nothing to write");
        return plan;
    }
    for (const std::string& output : plan.outputs) {
        for (const SourceFile& source : plan.files) {
            if (isSameFile(output, source.path)) {
                refuse(plan, RefusalOutputIsSource,
                       "the output " + output + " would replace the source " + source.path, output);
                return plan;
            }
        }
    }
    checkSources(*row, plan);
    return plan;
}
