#include "combine_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "appcore/messages.h"
#include "cli/batch.h"
#include "combine/combine_state.h"
#include "combine/engine.h"
#include "combine/plan.h"
#include "platform/batch.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "say.h"
#include "source_args.h"
#include "sweep_argument.h"
#include "usage_error.h"

namespace {

void checkSuffix(const std::string& suffix) {
    if (suffix.empty())
        throw UsageError("--suffix must not be empty: the output would replace its source");
    if (suffix.size() >= kSuffixSize) {
        throw UsageError("--suffix is too long: " + std::to_string(suffix.size()) +
                         " characters, at most " + std::to_string(kSuffixSize - 1));
    }
}

// The dialog refuses a list the parser finds no sweeps in; the engine's own bounds are used.
void setSweepList(SourceFile& source, const std::string& list) {
    // Room for the engine to complete an open range ("5.." becomes "5..<last>").
    constexpr size_t kCompletionRoom = 11;
    sweepsOfArgument(source.path, list, source.sweepTotal);
    if (list.size() + kCompletionRoom >= kSweepListSize) {
        throw UsageError(
            source.path + ": the sweep list is too long: " + std::to_string(list.size()) +
            " characters, at most " + std::to_string(kSweepListSize - kCompletionRoom - 1));
    }
    source.sweepList = {};
    std::memcpy(source.sweepList.data(), list.data(), list.size());
}

bool sameFile(const std::string& a, const std::string& b) { return sameExistingFile(a, b); }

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
            std::printf("source  %s  sweeps %s (%zu)\n", source.path.c_str(),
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

// The engine's text as one line, after the file it names when it names one of the run's files:
// "FILE: text". The library's reason for a failed open ("ReadOpenError") is followed by the
// library's own message, which says more.
std::string commandLineText(const std::string& text, const std::vector<std::string>& files) {
    if (text == "ReadOpenError") return {};
    std::string line = batchMessageLine("", text);
    const std::string* named = nullptr;
    for (const std::string& file : files) {
        if (line.find("'" + file + "'") != std::string::npos &&
            (!named || file.size() > named->size()))
            named = &file;
    }
    return "sweepmix-batch: " + (named ? *named + ": " : std::string()) + line;
}

}  // namespace

int runCombineCommand(const CombineRequest& request) {
    const CombineMethodRow& method = *request.method;
    if (request.arguments.size() > static_cast<size_t>(kMaxSources)) {
        throw UsageError("too many files: " + std::to_string(request.arguments.size()) +
                         " given, at most " + std::to_string(kMaxSources));
    }
    if (request.suffix) checkSuffix(*request.suffix);
    std::vector<SourceArgument> arguments;
    for (const std::string& argument : request.arguments) {
        arguments.push_back(parseSourceArgument(argument));
        if (method.everySweep && arguments.back().sweepList) {
            throw UsageError(argument + ": " + method.command +
                             " takes every sweep of a file; give no sweep list");
        }
    }
    if (request.baseline && arguments.size() != 1) {
        throw UsageError("--baseline applies to a subtraction within one file");
    }

    // The only question a run asks is whether to overwrite an output; without --force the
    // refusal is said once, after the run. Every other box is one line naming its file.
    std::vector<std::string> known;
    for (const SourceArgument& argument : arguments) known.push_back(argument.path);
    BatchOptions batchOptions;
    batchOptions.answer = [force = request.force](const MessageBoxRequest&) {
        return force ? ButtonYes : ButtonNo;
    };
    batchOptions.line = [&known](const MessageBoxRequest& box, MessageButton) {
        return box.buttons == ButtonsOk ? commandLineText(box.text, known) : std::string();
    };
    BatchPlatform batch(std::move(batchOptions));
    PlatformScope scope(batch);

    auto state = std::make_unique<CombineState>();
    setDefaultOptions(state->options);
    refreshOptions(*state);

    // Each source is opened once here: a file the library cannot open is a file error, told
    // apart from the engine's refusals that follow.
    for (const SourceArgument& argument : arguments) state->sourcePaths.push_back(argument.path);
    state->sources.assign(arguments.size(), SourceFile{});
    for (size_t i = 0; i < arguments.size(); ++i)
        if (!describeSource(state->sources[i], arguments[i].path)) return ExitFileError;
    state->dataDirectory = std::string(directoryPart(arguments[0].path));
    if (!checkSources(*state)) return ExitRefused;
    refreshOptions(*state);

    // What the user would do in the option dialog: edit the lists, tick the method, set the rest.
    std::vector<SourceFile>& sources = state->sources;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].sweepList) setSweepList(sources[i], *arguments[i].sweepList);
    }
    CombineOptions& options = state->options;
    if (request.baseline) {
        if (*request.baseline < 1 || *request.baseline > sources[0].sweepTotal) {
            throw UsageError("--baseline " + std::to_string(*request.baseline) + ": " +
                             sources[0].path + " has sweeps 1.." +
                             std::to_string(sources[0].sweepTotal));
        }
    }
    if (!method.offered(sources)) {
        if (request.dryRun)
            return printPlan(method, nullptr, method.notOfferedText(sources), false);
        say(method.notOfferedText(sources));
        return ExitRefused;
    }
    if (method.flag) *method.flag(options) = 'Y';
    if (method.extras & ExtraInvert) options.invert = request.invert ? 'Y' : 'N';
    if ((method.extras & ExtraBaseline) && sources.size() == 1) {
        options.baselineSweep = static_cast<int32_t>(request.baseline.value_or(1));
    }
    if (request.suffix) {
        std::array<char, kSuffixSize>& suffix = *method.suffix(options);
        suffix = {};
        std::memcpy(suffix.data(), request.suffix->data(), request.suffix->size());
    }

    const CombinePlan plan = planCombine(*state, request.methods);
    if (plan.kind == PlanRefused) {
        // A suffix the plan refuses is a bad command line, whatever the sources.
        if (plan.refusal == RefusalSuffix) throw UsageError("--suffix: " + plan.message);
        if (request.dryRun) return printPlan(method, &plan, plan.message, false);
        say(plan.message);
        return ExitRefused;
    }
    if (plan.kind != PlanMethod || plan.method->command != std::string_view(method.command)) {
        throw std::logic_error(std::string("the engine would not run ") + method.command);
    }
    if (plan.outputs.empty()) {
        const std::string why = method.noOutputText ? method.noOutputText : "nothing to write";
        if (request.dryRun) return printPlan(method, &plan, why, false);
        say(why);
        return ExitRefused;
    }
    for (const std::string& output : plan.outputs) {
        for (const SourceFile& source : sources) {
            if (output == source.path || sameFile(output, source.path)) {
                throw UsageError("the output " + output + " would replace the source " +
                                 source.path + "; choose another --suffix");
            }
        }
    }
    if (request.dryRun) return printPlan(method, &plan, {}, request.force);
    known.insert(known.end(), plan.outputs.begin(), plan.outputs.end());

    const CombineResult result = runPlan(*state, plan, kNoWindow);
    switch (result.outcome) {
        case RunWritten:
            if (!request.quiet)
                for (const std::string& output : result.written)
                    std::printf("%s\n", output.c_str());
            std::fflush(stdout);
            return ExitOk;
        case RunRefused:
            return ExitRefused;
        case RunOutputDeclined:
            for (const std::string& output : result.declined) {
                sayAbout(output, "exists and was left alone; give --force to overwrite it");
            }
            return ExitOutputExists;
        case RunNothing:
        case RunStopped:
            break;
    }
    return ExitFileError;
}
