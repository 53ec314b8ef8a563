// The one planner: a request checked and described as the plan its run follows.
#include "combine/plan.h"

#include <algorithm>

#include "combine/request.h"
#include "combine/source_facts.h"
#include "combine/suffix_rule.h"
#include "method_run.h"
#include "naming.h"
#include "sweeplist/sweeplist.h"

namespace {

// The command line's longest list: what once left room to complete an open range in a field of
// 2048 bytes.
constexpr std::size_t kCompletionRoom = 11;
constexpr std::size_t kListField = 2048;
// Comes to 2048 - 11 - 1 = 2036 characters, the longest list takeList accepts.
constexpr std::size_t kMaxListLength = kListField - kCompletionRoom - 1;

std::vector<std::uint32_t> everySweep(const SourceFile& file) {
    // A negative total is raised to 0 first; cast directly to an unsigned size it would ask for an
    // enormous vector.
    std::vector<std::uint32_t> sweeps(static_cast<std::size_t>(std::max(file.sweepTotal, 0)));
    for (std::size_t i = 0; i < sweeps.size(); ++i) sweeps[i] = static_cast<std::uint32_t>(i + 1);
    return sweeps;
}

// Answers the checks of a plan: nothing is asked, nothing is shown.
class CheckHost : public CombineHost {
  public:
    void report(const CombineMessage&) override {}
    // Refusing to overwrite and giving an empty other name amounts to giving the output up, so a
    // name question during a check could not select a file.
    bool overwrite(const std::string&) override { return false; }
    std::string otherName(const std::string&) override { return {}; }
    void progressBegin(std::int64_t, std::string_view) override {}
    void progressAdvance(std::int64_t) override {}
    void progressEnd() override {}
    bool cancelled() override { return false; }
};

// The call carries the caller's session itself, so messages and written outputs can be read from
// that session after the method returns.
MethodCall callOf(const CombinePlan& plan, RunSession& run) {
    return {.sources = plan.sources,
            .invert = plan.invert,
            .baselineSweep = plan.baselineSweep,
            .suffix = plan.suffix,
            .run = run};
}

// The method's own checks on the plan's sources, as its run makes them before naming an output.
void checkSources(const CombineMethodRow& row, CombinePlan& plan) {
    CheckHost host;
    RunSession run(host);
    const int result = row.run(callOf(plan, run), StageCheck);
    plan.messages.insert(plan.messages.end(), run.messages().begin(), run.messages().end());
    // In the check stage this result means that the method found nothing to object to, so the plan
    // keeps its kind and outputs.
    if (result == kMethodWritten) return;
    plan.kind = result == kMethodRefused ? PlanRefused : PlanFailed;
    if (result == kMethodRefused) plan.refusal = RefusalChecks;
    plan.outputs.clear();
    // The last message becomes the plan's headline; the full list was already added above.
    if (!run.messages().empty()) plan.message = run.messages().back().text;
}

// The sweeps of a list as the option dialog keeps it: what is not a list, or would not fit the
// dialog's field once completed, names none.
void takeDesktopList(PlannedSource& source, const std::string& list) {
    SweepListResult parsed = parseSweepList(list, 1, std::max(source.file.sweepTotal, 0));
    // The text is stored before the test, so a rejected list still shows what was typed while its
    // sweeps stay empty. No refusal is recorded.
    source.sweepList = list;
    if (parsed.error || parsed.completed.size() >= kListField) return;
    source.sweeps = std::move(parsed.sweeps);
    source.sweepList = std::move(parsed.completed);
}

// The sweeps of a list given on the command line, or false after refusing it.
bool takeList(CombinePlan& plan, const CombineMethodRow& row, PlannedSource& source,
              const std::string& list) {
    const SourceFile& file = source.file;
    // An empty list stands for every sweep: with a total of 5 it becomes sweeps 1 to 5 and the
    // text "1..5". It is handled before the everySweep test, because leaving the list out is the
    // one form such a method accepts.
    if (list.empty()) {
        source.sweeps = everySweep(file);
        source.sweepList = "1.." + std::to_string(file.sweepTotal);
        return true;
    }
    if (row.everySweep) {
        refuse(plan, RefusalSweepList,
               std::string(row.command) + " takes every sweep of a file; give no sweep list",
               file.path);
        return false;
    }
    SweepListResult parsed = parseSweepList(list, 1, std::max(file.sweepTotal, 0));
    if (parsed.error) {
        refuse(plan, RefusalSweepList, describeSweepListError(list, *parsed.error), file.path);
        return false;
    }
    if (parsed.sweeps.empty()) {
        refuse(plan, RefusalSweepList, "the sweep list \"" + list + "\" names no sweep", file.path);
        return false;
    }
    // Measures the list as given, not as completed, so 2036 characters pass and 2037 are refused.
    if (list.size() > kMaxListLength) {
        refuse(plan, RefusalSweepList,
               "the sweep list is too long: " + std::to_string(list.size()) +
                   " characters, at most " + std::to_string(kMaxListLength),
               file.path);
        return false;
    }
    source.sweeps = std::move(parsed.sweeps);
    source.sweepList = std::move(parsed.completed);
    return true;
}

// Each source's facts, read once where the request does not hold them; false after a failure.
bool describeSources(const CombineRequest& request, CombinePlan& plan) {
    plan.sources.assign(request.sources.size(), PlannedSource{});
    for (std::size_t i = 0; i < request.sources.size(); ++i) {
        const RequestSource& source = request.sources[i];
        // Facts are matched to sources by position and may cover only the first few. With two
        // facts and three sources, only the third file is read here.
        if (i < request.facts.size()) {
            plan.sources[i].file = request.facts[i];
            continue;
        }
        AbfErrorCode code = 0;
        if (readSourceFacts(plan.sources[i].file, source.path, &code) != 1) {
            plan.kind = PlanFailed;
            std::string text = libraryErrorText(code, source.path);
            plan.messages.push_back({MessageError, code, source.path, text, {}});
            plan.message = std::move(text);
            // Drops the sources described so far, so a failed plan does not carry a partial list.
            plan.sources.clear();
            return false;
        }
    }
    return true;
}

std::vector<SourceFile> factsOf(const CombinePlan& plan) {
    std::vector<SourceFile> files;
    for (const PlannedSource& source : plan.sources) files.push_back(source.file);
    return files;
}

// The outputs the method names, before any question.
void nameOutputs(CombinePlan& plan) {
    // Needs plan.method and plan.suffix to be set already.
    const CombineMethodRow& row = *plan.method;
    for (std::size_t i = 0; i < plan.sources.size(); ++i) {
        const SourceFile& file = plan.sources[i].file;
        // A method that names an output for each source skips those it passes over; the others
        // name a single output after the first source.
        const bool takes = row.naming == NamingEachSource ? takesSource(row, file) : i == 0;
        if (takes) plan.outputs.push_back(outputPathFor(file.path, plan.suffix));
    }
}

// Refuses an output that would replace a source; false then.
bool outputsAreNew(CombinePlan& plan) {
    std::vector<std::string> paths;
    for (const PlannedSource& source : plan.sources) paths.push_back(source.file.path);
    for (const std::string& output : plan.outputs) {
        if (const std::size_t at = sourceNamed(output, paths); at != kNoSource) {
            // refuse clears plan.outputs, where output lives. Its parameters are taken by value,
            // so the text and the name are copied before that happens, and the loop is left at
            // once.
            refuse(plan, RefusalOutputIsSource,
                   "the output " + output + " would replace the source " + paths[at], output);
            return false;
        }
    }
    return true;
}

// A refusal before the method is planned lists no source.
CombinePlan refusedEarly(CombinePlan& plan) {
    plan.sources.clear();
    // Moves the caller's plan out, so the caller must return the result directly and not use its
    // plan again.
    return std::move(plan);
}

// A plan that will not run: its messages told to the host, and its outcome.
CombineResult notRun(const CombinePlan& plan, CombineHost& host) {
    CombineResult result;
    result.messages = plan.messages;
    for (const CombineMessage& message : plan.messages) host.report(message);
    // A plan that is neither refused nor failed, such as the one for an empty request, keeps the
    // default outcome.
    if (plan.kind == PlanRefused) {
        result.outcome = RunRefused;
        result.methodResult = kMethodRefused;
    } else if (plan.kind == PlanFailed) {
        result.outcome = RunStopped;
    }
    return result;
}

}  // namespace

// Marks the plan as refused and drops its outputs, but adds to the messages, so an earlier warning
// survives. The sources are left alone; refusedEarly clears them where they should not be listed.
void refuse(CombinePlan& plan, PlanRefusal why, std::string text, std::string file) {
    plan.kind = PlanRefused;
    plan.refusal = why;
    plan.outputs.clear();
    // The text is copied here and moved only in the next statement; the other order would store an
    // empty message.
    plan.messages.push_back({MessageError, 0, std::move(file), text, {}});
    plan.message = std::move(text);
}

// Checks in a fixed order and returns at the first refusal, so a request with several mistakes
// reports only the earliest. With desktopRules the checks on sources, lists, baseline, offer and
// outputs are skipped; the limit on files and the suffix are checked either way.
CombinePlan planCombine(const CombineRequest& request) {
    CombinePlan plan;
    const CombineMethodRow* row = request.method;
    const bool desktop = request.desktopRules;
    // Nothing to plan is not an error: the untouched plan is returned without a message.
    if (!row || request.sources.empty()) return plan;
    if (exceedsSourceLimit(request.sources.size())) {
        refuse(plan, RefusalTooManyFiles,
               "too many files: " + std::to_string(request.sources.size()) + " given, at most " +
                   std::to_string(kMaxSources));
        return plan;
    }
    plan.suffix = request.suffix.value_or(row->defaultSuffix);
    // The dialog checks its fields, but a suffix may come from anywhere (a settings file).
    if (std::string why = suffixRefusal(plan.suffix); !why.empty()) {
        refuse(plan, RefusalSuffix, std::move(why));
        return plan;
    }
    if (!describeSources(request, plan)) return plan;
    if (!desktop) {
        std::string warning;
        const std::string refusal = sourcesRefusal(factsOf(plan), warning);
        // Added before the refusal is looked at, so a refused plan still carries the warning.
        if (!warning.empty()) plan.messages.push_back({MessageWarning, 0, {}, warning, {}});
        if (!refusal.empty()) {
            refuse(plan, RefusalSources, refusal);
            return refusedEarly(plan);
        }
    }
    for (std::size_t i = 0; i < plan.sources.size(); ++i) {
        PlannedSource& source = plan.sources[i];
        const std::string& list = request.sources[i].sweepList;
        // The list text is not looked at for such a method, and a source it passes over keeps no
        // sweeps.
        if (desktop && row->everySweep) {
            if (takesSource(*row, source.file)) source.sweeps = everySweep(source.file);
        } else if (desktop) {
            takeDesktopList(source, list);
        } else if (!takeList(plan, *row, source, list)) {
            return refusedEarly(plan);
        }
    }
    // Done after the loop above, so a list given for a file that would be passed over is still
    // refused by takeList.
    if (!desktop && row->everySweep) {
        // A source the method passes over contributes nothing.
        for (PlannedSource& source : plan.sources)
            if (!takesSource(*row, source.file)) source.sweeps.clear();
    }

    const bool oneFile = plan.sources.size() == 1;
    if (request.baselineSweep && !desktop) {
        const std::int32_t baseline = *request.baselineSweep;
        const SourceFile& file = plan.sources[0].file;
        // Tested before the range, since with several files the range of the first one would be
        // beside the point.
        if (!(row->extras & ExtraBaseline) || !oneFile) {
            refuse(plan, RefusalBaseline,
                   "a baseline sweep applies to a subtraction within one file");
            return refusedEarly(plan);
        }
        if (baseline < 1 || baseline > file.sweepTotal) {
            refuse(plan, RefusalBaseline,
                   "the baseline sweep " + std::to_string(baseline) +
                       " is not one of its sweeps 1.." + std::to_string(file.sweepTotal),
                   file.path);
            return refusedEarly(plan);
        }
    }
    // Comes after the list and baseline checks, so a faulty list is reported before an unsuitable
    // set of files.
    if (!desktop && !row->offered(factsOf(plan))) {
        refuse(plan, RefusalNotOffered, row->notOfferedText(factsOf(plan)));
        return refusedEarly(plan);
    }
    if (row->extras & ExtraInvert) plan.invert = request.invert;
    // Without a given number the first sweep is the baseline. With two files the field keeps its
    // default, as their subtraction does not read it.
    if ((row->extras & ExtraBaseline) && oneFile)
        plan.baselineSweep = request.baselineSweep.value_or(1);

    plan.kind = PlanMethod;
    // Has to be set before nameOutputs, which reads the method from the plan.
    plan.method = row;
    nameOutputs(plan);
    if (desktop) return plan;
    // Possible only for a method that names an output per source and passes all of them over;
    // otherwise the first source gives one.
    if (plan.outputs.empty()) {
        refuse(plan, RefusalNoOutput, row->noOutputText ? row->noOutputText : "nothing to write");
        return plan;
    }
    if (!outputsAreNew(plan)) return plan;
    // Last because the method may open the files for it, which is pointless for a plan already
    // refused.
    if (request.checkInPlan) checkSources(*row, plan);
    return plan;
}

CombineResult runPlan(const CombinePlan& plan, CombineHost& host) {
    // Past this test plan.method is not null, since planCombine sets it together with this kind.
    if (plan.kind != PlanMethod) return notRun(plan, host);
    CombineResult result;
    RunSession run(host);
    run.alreadySaid(plan.messages);
    result.methodResult = plan.method->run(callOf(plan, run), StageRun);
    result.written = run.written();
    result.writtenSweeps = run.writtenSweeps();
    result.declined = run.declinedOutputs();
    result.messages = run.messages();
    // Cancellation is tested first and decides the outcome whatever the method returned; outputs
    // written before it are still listed in the result.
    if (run.cancelled()) {
        result.outcome = RunCancelled;
    } else if (result.methodResult == kMethodWritten) {
        result.outcome = RunWritten;
    } else if (result.methodResult == kMethodRefused) {
        result.outcome = RunRefused;
    } else {
        // A method that stopped counts as declined when the user gave up at least one output, and
        // as a plain stop otherwise.
        result.outcome = result.declined.empty() ? RunStopped : RunOutputDeclined;
    }
    return result;
}
