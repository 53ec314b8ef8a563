#include "combine_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "appcore/messages.h"
#include "cli/batch.h"
#include "combine/combine_state.h"
#include "combine/engine.h"
#include "output_names.h"
#include "platform/batch.h"
#include "platform/paths.h"
#include "source_args.h"
#include "sweeplist/sweeplist.h"
#include "usage_error.h"

namespace {

void say(const std::string& line) { std::fprintf(stderr, "sweepmix-batch: %s\n", line.c_str()); }

std::string plural(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The option dialog offers a method when its question is among the table's items.
bool offered(const CombineState& state, const char* flag) {
  const uint32_t* pages = state.optionDialog.pageSizes;
  if (!pages || !state.optionDialog.items) return false;
  uint32_t items = 0;
  for (uint32_t page = 1; page <= pages[0]; ++page) items += pages[page];
  for (uint32_t i = 0; i < items; ++i) {
    if (state.optionDialog.items[i].value == flag) return true;
  }
  return false;
}

// "a.abf has 1 channel, b.abf has 2 channels" for the first file that differs from the first.
std::string channelMismatch(const std::vector<SourceFile>& sources) {
  for (const SourceFile& source : sources) {
    if (source.channelCount != sources[0].channelCount) {
      return sources[0].path + " has " + plural(sources[0].channelCount, "channel") + ", " +
             source.path + " has " + plural(source.channelCount, "channel");
    }
  }
  return {};
}

std::string notOffered(CombineMethod method, const std::vector<SourceFile>& sources) {
  const int count = static_cast<int>(sources.size());
  std::string mismatch = channelMismatch(sources);
  switch (method) {
    case MethodAverage:
      if (count == 1) return "cannot average a single file; give two or more files";
      return "cannot average files with different channel counts: " + mismatch;
    case MethodSubtract:
      if (count > 2) {
        return "cannot subtract " + plural(count, "file") +
               "; subtract takes one file (a baseline sweep) or two files";
      }
      return "cannot subtract files with different channel counts: " + mismatch;
    case MethodReduce:
      if (count == 1) return "cannot reduce " + sources[0].path + ": it has a single channel";
      return "cannot reduce: every file has a single channel";
    case MethodConcat:
      break;
  }
  return "the method is not available for these files";
}

char* methodFlag(CombineOptions& options, CombineMethod method) {
  switch (method) {
    case MethodAverage: return &options.average;
    case MethodSubtract: return &options.subtract;
    case MethodReduce: return &options.reduce;
    case MethodConcat: return nullptr;
  }
  return nullptr;
}

std::array<char, kSuffixSize>& methodSuffix(CombineOptions& options, CombineMethod method) {
  switch (method) {
    case MethodAverage: return options.averagedSuffix;
    case MethodSubtract: return options.subtractedSuffix;
    case MethodReduce: return options.reducedSuffix;
    case MethodConcat: break;
  }
  return options.combinedSuffix;
}

std::string textOf(const std::array<char, kSuffixSize>& buffer) {
  return {buffer.data(), strnlen(buffer.data(), buffer.size())};
}

void checkSuffix(const std::string& suffix) {
  if (suffix.empty()) throw UsageError("--suffix must not be empty: the output would replace its source");
  if (suffix.size() >= kSuffixSize) {
    throw UsageError("--suffix is too long: " + std::to_string(suffix.size()) +
                     " characters, at most " + std::to_string(kSuffixSize - 1));
  }
  if (suffix.find('/') != std::string::npos) {
    throw UsageError("--suffix must not contain '/': outputs are written next to their source");
  }
}

// The dialog refuses a list the parser finds no sweeps in; the engine's own bounds are used.
void setSweepList(SourceFile& source, const std::string& list) {
  std::array<char, kSweepListSize> text{};
  bool fits = list.size() < text.size() && list.find('\0') == std::string::npos;
  uint32_t index = 0;
  if (fits) std::memcpy(text.data(), list.data(), list.size());
  if (!fits || source.sweepTotal < 1 ||
      listint(text.data(), text.size(), &index, 1, static_cast<uint32_t>(source.sweepTotal)) == 0) {
    throw UsageError(source.path + ": invalid sweep list \"" + list + "\" (the file has sweeps 1.." +
                     std::to_string(source.sweepTotal) + ")");
  }
  source.sweepList = {};
  std::memcpy(source.sweepList.data(), list.data(), list.size());
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

int runCombineCommand(const CombineRequest& request) {
  if (request.arguments.size() > static_cast<size_t>(kMaxSources)) {
    throw UsageError("too many files: " + std::to_string(request.arguments.size()) +
                     " given, at most " + std::to_string(kMaxSources));
  }
  if (request.suffix) checkSuffix(*request.suffix);
  std::vector<SourceArgument> arguments;
  for (const std::string& argument : request.arguments) {
    arguments.push_back(parseSourceArgument(argument));
    if (request.method == MethodReduce && arguments.back().sweepList) {
      throw UsageError(argument + ": reduce takes every sweep of a file; give no sweep list");
    }
  }
  if (request.baseline && arguments.size() != 1) {
    throw UsageError("--baseline applies to a subtraction within one file");
  }

  // The only question a run asks is whether to overwrite an output; its caption names it.
  std::vector<std::string> declined;
  BatchOptions batchOptions;
  batchOptions.answer = [force = request.force, &declined](const MessageBoxRequest& question) {
    if (force) return ButtonYes;
    declined.push_back(question.caption);
    return ButtonNo;
  };
  BatchPlatform batch(std::move(batchOptions));
  PlatformScope scope(batch);

  auto state = std::make_unique<CombineState>();
  setDefaultOptions(state->options);
  refreshOptions(*state);

  // A file the library cannot open is a file error, told apart from the engine's refusals.
  for (const SourceArgument& argument : arguments) {
    SourceFile probe;
    if (!describeSource(probe, argument.path)) return ExitFileError;
  }
  for (const SourceArgument& argument : arguments) state->sourcePaths.push_back(argument.path);
  state->dataDirectory = std::string(directoryPart(arguments[0].path));
  if (!checkSelection(*state)) return ExitRefused;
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
                       sources[0].path + " has sweeps 1.." + std::to_string(sources[0].sweepTotal));
    }
  }
  char* flag = methodFlag(options, request.method);
  if (flag && !offered(*state, flag)) {
    say(notOffered(request.method, sources));
    return ExitRefused;
  }
  if (flag) *flag = 'Y';
  if (request.method == MethodSubtract) {
    options.invert = request.invert ? 'Y' : 'N';
    if (sources.size() == 1) options.baselineSweep = static_cast<int32_t>(request.baseline.value_or(1));
  }
  std::array<char, kSuffixSize>& suffix = methodSuffix(options, request.method);
  if (request.suffix) {
    suffix = {};
    std::memcpy(suffix.data(), request.suffix->data(), request.suffix->size());
  }

  std::vector<std::string> outputs;
  if (request.method == MethodReduce) {
    for (const SourceFile& source : sources) {
      if (reducible(source)) outputs.push_back(outputNameFor(source.path, textOf(suffix)));
    }
    if (outputs.empty()) {
      say("cannot reduce: no file has more than one channel outside continuous mode");
      return ExitRefused;
    }
  } else {
    outputs.push_back(outputNameFor(sources[0].path, textOf(suffix)));
  }
  for (const std::string& output : outputs) {
    for (const SourceFile& source : sources) {
      if (output == source.path || sameFile(output, source.path)) {
        throw UsageError("the output " + output + " would replace the source " + source.path +
                         "; choose another --suffix");
      }
    }
  }

  const int result = runCombineMethod(*state, kNoWindow);
  if (result < 0) return ExitRefused;
  if (result == 0) {
    if (declined.empty()) return ExitFileError;
    for (const std::string& output : outputs) {
      std::string caption = std::string(fileNamePart(output)) + " exists!";
      if (std::find(declined.begin(), declined.end(), caption) != declined.end()) {
        say(output + " exists and was left alone; give --force to overwrite it");
      }
    }
    return ExitOutputExists;
  }
  for (const std::string& output : outputs) std::printf("%s\n", output.c_str());
  std::fflush(stdout);
  return ExitOk;
}
