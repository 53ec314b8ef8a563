#include "cli/batch.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <exception>

#include "combine_command.h"
#include "demo.h"
#include "export_csv.h"
#include "info_command.h"
#include "plot_command.h"
#include "usage_error.h"

namespace {

constexpr char kFooter[] =
    "Exit status: 0 every output written; 1 the engine's checks refused the selection;\n"
    "2 usage error; 3 a file could not be opened, read or written; 4 an output exists and\n"
    "--force was not given.";

constexpr char kSourceHelp[] =
    "FILE[:LIST]: a data file, optionally followed by a sweep list such as 1..20,X5..8 "
    "(default: all sweeps)";

void say(const std::string& line) { std::fprintf(stderr, "sweepmix-batch: %s\n", line.c_str()); }

struct CombineOptionsText {
  std::string suffix;
  CLI::Option* suffixOption = nullptr;
};

CLI::App* addCombine(CLI::App& app, const char* name, const char* description, CombineRequest& request,
                     CombineOptionsText& text, const char* defaultSuffix) {
  CLI::App* sub = app.add_subcommand(name, description);
  sub->add_option("files", request.arguments, kSourceHelp)->required()->type_name("FILE[:LIST]");
  text.suffixOption =
      sub->add_option("--suffix", text.suffix, std::string("output suffix (default ") + defaultSuffix + ")");
  sub->add_flag("--force", request.force, "overwrite an existing output");
  sub->footer(kFooter);
  return sub;
}

}  // namespace

int runBatch(int argc, char** argv) {
  CLI::App app{"Combines ABF recordings: averages, subtracts, concatenates and reduces them to one\n"
               "channel, with the same checks, messages and output files as SweepMix.",
               "sweepmix-batch"};
  app.require_subcommand(1);
  app.footer(kFooter);

  CombineRequest combine;
  CombineOptionsText combineText;
  CLI::App* average = addCombine(app, "average",
                                 "Average the k-th listed sweeps of two or more files, sample by sample "
                                 "(writes <first>-averaged.abf).",
                                 combine, combineText, "-averaged");
  CombineOptionsText subtractText;
  CLI::App* subtract = addCombine(app, "subtract",
                                  "Subtract a baseline sweep from the listed sweeps of one file, or the "
                                  "listed sweeps of a second file from those of the first (writes "
                                  "<first>-subtracted.abf).",
                                  combine, subtractText, "-subtracted");
  std::int64_t baseline = 1;
  CLI::Option* baselineOption =
      subtract->add_option("--baseline", baseline, "baseline sweep number, one file only (default 1)");
  subtract->add_flag("--invert", combine.invert, "invert the result");
  CombineOptionsText concatText;
  CLI::App* concat = addCombine(app, "concat",
                                "Concatenate the listed sweeps of the files in order, shifting times by "
                                "the time between recordings (writes <first>-combined.abf).",
                                combine, concatText, "-combined");
  CombineOptionsText reduceText;
  CLI::App* reduce = addCombine(app, "reduce",
                                "Keep channel 0 of every multi-channel file, one output per file "
                                "(writes <file>-reduced.abf).",
                                combine, reduceText, "-reduced");
  reduce->get_option("files")->description("data files (every sweep is taken)")->type_name("FILE");

  std::vector<std::string> infoFiles;
  bool infoJson = false;
  CLI::App* info = app.add_subcommand("info", "Describe files: kind, mode, channels, sweeps, tags, comment.");
  info->add_option("files", infoFiles, "data files")->required();
  info->add_flag("--json", infoJson, "one JSON array with an object per file");
  info->footer(kFooter);

  ExportRequest exportRequest;
  std::string exportSweeps;
  std::int64_t exportChannel = 0;
  CLI::App* exportCommand = app.add_subcommand(
      "export", "Write the stored samples of one channel of the chosen sweeps as CSV on stdout.");
  exportCommand->add_option("file", exportRequest.path, "data file")->required();
  CLI::Option* sweepsOption =
      exportCommand->add_option("--sweeps", exportSweeps, "sweep list, such as 1..5 (default: all)");
  CLI::Option* channelOption = exportCommand->add_option(
      "--channel", exportChannel, "physical channel number (default: the first sampled)");
  exportCommand->footer(kFooter);

  std::string demoDirectory = kDefaultDemoDirectory;
  bool demoForce = false;
  CLI::App* demo = app.add_subcommand("demo", "Write small synthetic recordings to try the tool on.");
  demo->add_option("directory", demoDirectory,
                   std::string("where to write them (default ") + kDefaultDemoDirectory + ")");
  demo->add_flag("--force", demoForce, "overwrite existing demo files");
  demo->footer(kFooter);

  PlotRequest plotRequest;
  CLI::App* plot = addPlotCommand(app, plotRequest);

  // CLI11 would call an unknown command a missing one.
  std::vector<CLI::App*> commands = app.get_subcommands([](CLI::App*) { return true; });
  if (argc > 1 && argv[1][0] != '-' &&
      std::none_of(commands.begin(), commands.end(), [&](CLI::App* c) { return c->check_name(argv[1]); })) {
    say(std::string("unknown command '") + argv[1] + "' (see sweepmix-batch --help)");
    return ExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help
    say(std::string(e.what()) + " (see sweepmix-batch --help)");
    return ExitUsage;
  }

  try {
    for (auto [sub, method, text] : {std::tuple{average, MethodAverage, &combineText},
                                     std::tuple{subtract, MethodSubtract, &subtractText},
                                     std::tuple{concat, MethodConcat, &concatText},
                                     std::tuple{reduce, MethodReduce, &reduceText}}) {
      if (!sub->parsed()) continue;
      combine.method = method;
      if (text->suffixOption->count() > 0) combine.suffix = text->suffix;
      if (baselineOption->count() > 0) combine.baseline = baseline;
      return runCombineCommand(combine);
    }
    if (info->parsed()) return runInfoCommand(infoFiles, infoJson);
    if (exportCommand->parsed()) {
      if (sweepsOption->count() > 0) exportRequest.sweeps = exportSweeps;
      if (channelOption->count() > 0) exportRequest.channel = exportChannel;
      return runExportCommand(exportRequest);
    }
    if (demo->parsed()) return runDemoCommand(demoDirectory, demoForce);
    if (plot->parsed()) return runPlotCommand(plotRequest);
  } catch (const UsageError& e) {
    say(e.what());
    return ExitUsage;
  } catch (const std::exception& e) {
    say(std::string("stopped: ") + e.what());
    return ExitFileError;
  }
  return ExitUsage;
}
