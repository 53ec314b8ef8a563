/*
 * Turns a command line into one subcommand's run and an exit status. Each row of the method table
 * becomes a combine subcommand beside info, export, demo and, where built, plot. CLI11 writes the
 * parsed values into local objects, which then go to the run function of the subcommand that was
 * given; some options are copied into the request only if they were typed. Parse errors and
 * UsageError end as ExitUsage, other standard exceptions from a run as ExitFileError.
 */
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
#if SWEEPMIX_PLOT && !defined(_WIN32)
#include "plot_program.h"
#endif
#include "say.h"
#include "sweepmix/version.h"
#include "usage_error.h"

namespace {

constexpr char kFooter[] =
    "Exit status: 0 every output written; 1 the engine's checks refused the selection;\n"
    "2 usage error; 3 a file could not be opened, read or written; 4 an output exists and\n"
    "--force was not given.";

constexpr char kSourceHelp[] =
    "FILE[:LIST]: a data file, optionally followed by a sweep list such as 1..20,X5..8 "
    "(default: all sweeps)";

// One subcommand of a combine method row, with what it parsed.
struct CombineCommand {
    const CombineMethodRow* method = nullptr;
    CLI::App* app = nullptr;
    std::string suffix;
    // Kept to ask after parsing whether --suffix was typed.
    CLI::Option* suffixOption = nullptr;
    std::int64_t baseline = 1;
    // Null for a method without ExtraBaseline, so test it before asking for a count.
    CLI::Option* baselineOption = nullptr;
};

// CLI11 keeps references to the fields of command and request, so both must stay at the same
// address until parsing is over. All combine subcommands write into the one request, which works
// because a single subcommand is accepted per run.
void addCombine(CLI::App& app, CombineCommand& command, CombineArguments& request) {
    const CombineMethodRow& method = *command.method;
    CLI::App* sub = app.add_subcommand(method.command, method.summary);
    CLI::Option* files = sub->add_option("files", request.sources, kSourceHelp)
                             ->required()
                             ->type_name("FILE[:LIST]");
    if (method.everySweep)
        files->description("data files (every sweep is taken)")->type_name("FILE");
    command.suffixOption =
        sub->add_option("--suffix", command.suffix,
                        std::string("output suffix (default ") + method.defaultSuffix + ")");
    sub->add_flag("--force", request.force, "overwrite an existing output");
    sub->add_flag("--quiet", request.quiet, "do not list the outputs written on stdout");
    sub->add_flag("--dry-run", request.dryRun,
                  "print the plan (method, sources and their sweeps, outputs, or the refusal) and "
                  "write nothing");
    // extras is a set of bits, so a method can offer --baseline, --invert, both or neither.
    if (method.extras & ExtraBaseline) {
        command.baselineOption = sub->add_option(
            "--baseline", command.baseline, "baseline sweep number, one file only (default 1)");
    }
    if (method.extras & ExtraInvert) sub->add_flag("--invert", request.invert, "invert the result");
    sub->footer(kFooter);
    command.app = sub;
}

}  // namespace

int runBatch(int argc, char** argv) { return runBatch(argc, argv, combineMethods()); }

// Passes no drawer, so plot takes the fallback chosen by platform at the end of the four-argument
// runBatch.
int runBatch(int argc, char** argv, std::span<const CombineMethodRow> methods) {
    return runBatch(argc, argv, methods, nullptr);
}

int runBatch(int argc, char** argv, std::span<const CombineMethodRow> methods, PlotDrawer drawer) {
    CLI::App app{
        "Combines ABF recordings: averages, subtracts, concatenates and reduces them to one\n"
        "channel, with the same checks, messages and output files as SweepMix.",
        "sweepmix-batch"};
    // Exactly one subcommand: a line without any makes parse() throw, which ends as ExitUsage.
    app.require_subcommand(1);
    // A name such as /data/a.abf is a file, not a Windows-style option.
    app.allow_windows_style_options(false);
    app.footer(kFooter);
    app.set_version_flag("--version", std::string("sweepmix-batch ") + kSweepmixVersion,
                         "print the version and exit");

    // One subcommand per method of the engine's table.
    CombineArguments combine;
    combine.methods = methods;
    // Sized once and never grown: the options hold references into its elements, which a
    // reallocation would leave dangling.
    std::vector<CombineCommand> combineCommands(methods.size());
    for (size_t i = 0; i < methods.size(); ++i) {
        combineCommands[i].method = &methods[i];
        addCombine(app, combineCommands[i], combine);
    }

    std::vector<std::string> infoFiles;
    bool infoJson = false;
    CLI::App* info =
        app.add_subcommand("info", "Describe files: kind, mode, channels, sweeps, tags, comment.");
    info->add_option("files", infoFiles, "data files")->required();
    info->add_flag("--json", infoJson, "one JSON array with an object per file");
    info->footer(kFooter);

    ExportRequest exportRequest;
    std::string exportSweeps;
    std::int64_t exportChannel = 0;
    CLI::App* exportCommand = app.add_subcommand(
        "export",
        "Write one channel of the chosen sweeps as CSV on stdout, in the channel's unit.");
    exportCommand->add_option("file", exportRequest.path, "data file")->required();
    CLI::Option* sweepsOption = exportCommand->add_option(
        "--sweeps", exportSweeps, "sweep list, such as 1..5 (default: all)");
    CLI::Option* channelOption = exportCommand->add_option(
        "--channel", exportChannel, "physical channel number (default: the first sampled)");
    exportCommand->add_flag("--counts", exportRequest.storedCounts,
                            "write the stored samples (converter counts) instead of values in "
                            "the channel's unit");
    exportCommand->footer(kFooter);

    // Used as it stands when no directory is given; otherwise CLI11 overwrites it.
    std::string demoDirectory = kDefaultDemoDirectory;
    bool demoForce = false;
    CLI::App* demo =
        app.add_subcommand("demo", "Write small synthetic recordings to try the tool on.");
    demo->add_option("directory", demoDirectory,
                     std::string("where to write them (default ") + kDefaultDemoDirectory + ")");
    demo->add_flag("--force", demoForce, "overwrite existing demo files");
    demo->footer(kFooter);

    PlotRequest plotRequest;
#if SWEEPMIX_PLOT
    CLI::App* plot = addPlotCommand(app, plotRequest);
#else
    // Drawn by sweepmix-plot, a Qt program this build has not made.
    CLI::App* plot = nullptr;
#endif

    // CLI11 would call an unknown command a missing one.
    std::vector<CLI::App*> commands = app.get_subcommands([](CLI::App*) { return true; });
    // An argument that starts with a dash is left to the parser, so --help and --version get
    // through. A first word that no subcommand's check_name accepts ends as ExitUsage here, before
    // parse() runs.
    if (argc > 1 && argv[1][0] != '-' &&
        std::none_of(commands.begin(), commands.end(),
                     [&](CLI::App* c) { return c->check_name(argv[1]); })) {
        say(std::string("unknown command '") + argv[1] + "' (see sweepmix-batch --help)");
        return ExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive as a ParseError, with exit code 0; app.exit prints
        // their text and returns that code.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
        say(std::string(e.what()) + " (see sweepmix-batch --help)");
        return ExitUsage;
    }

    try {
        for (CombineCommand& command : combineCommands) {
            if (!command.app->parsed()) continue;
            combine.method = command.method;
            if (command.suffixOption->count() > 0) combine.suffix = command.suffix;
            // An absent --baseline leaves the request's value unset, whereas a typed --baseline 1
            // sets it to 1, though command.baseline is 1 in both cases.
            if (command.baselineOption && command.baselineOption->count() > 0)
                combine.baseline = command.baseline;
            return runCombineCommand(combine);
        }
        if (info->parsed()) return runInfoCommand(infoFiles, infoJson);
        if (exportCommand->parsed()) {
            if (sweepsOption->count() > 0) exportRequest.sweeps = exportSweeps;
            if (channelOption->count() > 0) exportRequest.channel = exportChannel;
            return runExportCommand(exportRequest);
        }
        if (demo->parsed()) return runDemoCommand(demoDirectory, demoForce);
#if SWEEPMIX_PLOT && defined(_WIN32)
        if (plot->parsed()) return drawer ? drawer(plotRequest) : runPlotCommand(plotRequest);
#elif SWEEPMIX_PLOT
        // sweepmix-plot comes through here too, but with runPlotCommand as its drawer, so it draws
        // instead of starting the plot program again.
        if (plot->parsed()) return drawer ? drawer(plotRequest) : runPlotProgram(argv);
#else
        (void)plot;
        (void)drawer;
#endif
    } catch (const UsageError& e) {
        // Faults found after parsing, such as --baseline 0, which parses as a number but is
        // refused by runCombineCommand.
        say(e.what());
        return ExitUsage;
    } catch (const std::exception& e) {
        say(std::string("stopped: ") + e.what());
        return ExitFileError;
    }
    // Reached only if no branch above returned; parse() has already refused a line without a
    // subcommand.
    return ExitUsage;
}
