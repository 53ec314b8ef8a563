#include "combine_command.h"

#include <cstdio>
#include <string>

#include "cli/batch.h"
#include "combine/request.h"
#include "platform/batch.h"
#include "platform/file_system.h"
#include "platform/interrupt.h"
#include "say.h"
#include "source_args.h"
#include "usage_error.h"

namespace {

bool exists(const std::string& path) { return pathKind(path) != PathKindMissing; }

// A sweep list in the parser's own notation, ascending runs written a..b.
std::string listText(const std::vector<std::uint32_t>& sweeps) {
    std::string text;
    for (size_t i = 0; i < sweeps.size();) {
        size_t j = i;
        while (j + 1 < sweeps.size() && sweeps[j + 1] == sweeps[j] + 1) ++j;
        if (!text.empty()) text += ',';
        text += std::to_string(sweeps[i]);
        if (j > i) text += ".." + std::to_string(sweeps[j]);
        i = j + 1;
    }
    return text.empty() ? "none" : text;
}

// --dry-run: what the run would do, one fact a line, and the status it would end with.
int printPlan(const CombineMethodRow& method, const CombinePlan* plan, const std::string& refusal,
              bool force) {
    std::printf("method  %s\n", method.command);
    int status = ExitOk;
    if (plan) {
        for (const PlannedSource& source : plan->sources) {
            std::printf("source  %s  sweeps %s (%zu)\n", source.file.path.c_str(),
                        listText(source.sweeps).c_str(), source.sweeps.size());
        }
        for (const std::string& output : plan->outputs) {
            const bool there = exists(output);
            if (there && !force) status = ExitOutputExists;
            std::printf("output  %s  %s\n", output.c_str(),
                        !there  ? "new"
                        : force ? "exists, overwritten (--force)"
                                : "exists, left alone");
        }
    }
    if (!refusal.empty()) {
        status = ExitRefused;
        std::printf("refused  %s\n", refusal.c_str());
    }
    std::printf("status  %d\n", status);
    std::fflush(stdout);
    return status;
}

// The command line's answers: --force for the overwrite question, one line per message, a
// progress line drawn only on a terminal, and Ctrl+C or a termination signal as a cancel.
class CommandLineHost : public CombineHost {
  public:
    explicit CommandLineHost(bool force, const InterruptWatch* interrupts = nullptr)
        : force_(force), interrupts_(interrupts), batch_(options()) {}

    void report(const CombineMessage& message) override { print(lineFor(message)); }
    bool overwrite(const std::string&) override { return force_; }
    // Without --force an existing output is left alone; the run's result says so once.
    std::string otherName(const std::string&) override { return {}; }
    void progressBegin(std::int64_t total, std::string_view text) override {
        batch_.progressBegin(total, text);
    }
    void progressAdvance(std::int64_t steps) override { batch_.progressAdvance(steps); }
    void progressEnd() override { batch_.progressEnd(); }
    bool cancelled() override {
        return interrupts_ != nullptr && interrupts_->requested() != InterruptNone;
    }

    static std::string lineFor(const CombineMessage& message) {
        std::string text = batchMessageLine("", message.text);
        if (!message.reason.empty()) text += " (" + message.reason + ")";
        return "sweepmix-batch: " + (message.file.empty() ? text : message.file + ": " + text);
    }
    // One line, through the progress display so that it is not drawn over.
    void print(const std::string& line) {
        batch_.messageBox({kNoWindow, line, {}, IconNone, ButtonsOk});
    }

  private:
    static BatchOptions options() {
        BatchOptions o;
        o.line = [](const MessageBoxRequest& box, MessageButton) { return box.text; };
        return o;
    }

    bool force_;
    const InterruptWatch* interrupts_;
    BatchPlatform batch_;
};

// Refusals that come from what was typed rather than from the files.
bool usageRefusal(PlanRefusal refusal) {
    switch (refusal) {
        case RefusalSuffix:
        case RefusalTooManyFiles:
        case RefusalSweepList:
        case RefusalBaseline:
        case RefusalOutputIsSource:
            return true;
        default:
            return false;
    }
}

// The plan's message in the command line's words: an option is named as typed.
std::string usageText(const CombinePlan& plan) {
    const CombineMessage& message = plan.messages.back();
    std::string text = CommandLineHost::lineFor(message);
    text = text.substr(std::string("sweepmix-batch: ").size());
    if (plan.refusal == RefusalSuffix) return "--suffix: " + text;
    if (plan.refusal == RefusalOutputIsSource) return text + "; choose another --suffix";
    return text;
}

// The plan's warnings, and the sources a method that writes one output per source passes over,
// each with its reason: one line each.
void sayWarnings(const CombinePlan& plan, const CombineMethodRow& method, CommandLineHost& host) {
    for (const CombineMessage& message : plan.messages)
        if (message.kind == MessageWarning) host.report(message);
    if (plan.kind != PlanMethod || !method.passedOverText) return;
    for (const PlannedSource& source : plan.sources) {
        const SourceFile& file = source.file;
        std::string why = method.passedOverText(file);
        if (!why.empty()) host.report({MessageWarning, 0, file.path, why, {}});
    }
}

}  // namespace

int runCombineCommand(const CombineArguments& arguments) {
    const CombineMethodRow& method = *arguments.method;
    CombineRequest request;
    request.method = &method;
    for (const std::string& argument : arguments.sources) {
        SourceArgument source = parseSourceArgument(argument);
        request.sources.push_back({source.path, source.sweepList.value_or("")});
        if (source.sweepList && source.sweepList->empty()) {
            throw UsageError(source.path +
                             ": invalid sweep list \"\" at character 1: a sweep number is missing");
        }
    }
    if (arguments.baseline) {
        if (*arguments.baseline < 1 || *arguments.baseline > INT32_MAX)
            throw UsageError("--baseline " + std::to_string(*arguments.baseline) +
                             ": give a sweep number from 1");
        request.baselineSweep = static_cast<std::int32_t>(*arguments.baseline);
    }
    request.invert = arguments.invert;
    request.suffix = arguments.suffix;
    // A run makes the checks itself and says its refusals as they come, in the same words; the
    // plan makes them only where its own order of lines is needed: a dry run, and the sources a
    // method passes over, said before the checks' warnings.
    request.checkInPlan = arguments.dryRun || method.passedOverText != nullptr;

    const CombinePlan plan = planCombine(request);
    CommandLineHost host(arguments.force);
    switch (plan.kind) {
        case PlanFailed:
            for (const CombineMessage& message : plan.messages) host.report(message);
            return ExitFileError;
        case PlanRefused:
            if (usageRefusal(plan.refusal)) throw UsageError(usageText(plan));
            if (arguments.dryRun) {
                return printPlan(method, plan.refusal == RefusalNotOffered ? nullptr : &plan,
                                 plan.message, false);
            }
            for (const CombineMessage& message : plan.messages) host.report(message);
            return ExitRefused;
        case PlanNothing:
            throw UsageError("no file given");
        case PlanMethod:
            break;
    }
    if (arguments.dryRun) return printPlan(method, &plan, {}, arguments.force);

    // Warnings of the plan (a gap-free first file, a file cut short) are said before the run,
    // which does not repeat them.
    sayWarnings(plan, method, host);
    // From here on a signal stops the run at its next sweep, which then leaves no output.
    InterruptWatch interrupts;
    CommandLineHost runHost(arguments.force, &interrupts);
    const CombineResult result = runPlan(plan, runHost);
    // Cancelled by a signal: the signal's status, as for one that came while the run failed.
    if (result.outcome == RunCancelled ||
        (result.outcome != RunWritten && interrupts.requested() != InterruptNone))
        return interruptExitStatus(interrupts.requested());
    switch (result.outcome) {
        case RunWritten:
            if (!arguments.quiet)
                for (const std::string& output : result.written)
                    std::printf("%s\n", output.c_str());
            std::fflush(stdout);
            return ExitOk;
        case RunRefused:
            return ExitRefused;
        case RunOutputDeclined:
            for (const std::string& output : result.declined)
                host.print("sweepmix-batch: " + output +
                           ": exists and was left alone; give --force to overwrite it");
            return ExitOutputExists;
        case RunNothing:
        case RunStopped:
        case RunCancelled:  // answered above
            break;
    }
    return ExitFileError;
}
