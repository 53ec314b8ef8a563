#pragma once
// average, subtract, concat, reduce (the rows of the engine's method table): Go on a selection
// made from the command line, or with --dry-run its plan.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "combine/method_table.h"

// The combine subcommand as typed; runCombineCommand turns it into the engine's CombineRequest.
struct CombineArguments {
    std::span<const CombineMethodRow> methods = combineMethods();  // the table method is a row of
    const CombineMethodRow* method = nullptr;
    std::vector<std::string> sources;  // FILE[:LIST] each
    std::optional<std::int64_t> baseline;
    bool invert = false;
    std::optional<std::string> suffix;
    bool force = false;
    bool dryRun = false;  // print the plan, write nothing
    bool quiet = false;   // no list of the outputs written
};

// Runs the request and returns its ExitStatus. Usage errors are thrown as UsageError before any
// file is written.
int runCombineCommand(const CombineArguments& arguments);
