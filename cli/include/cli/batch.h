#pragma once
// sweepmix-batch: the combine engine, file inspection and demo recordings on the command line.

#include <span>

#include "combine/method_table.h"

// The process exit status; scripts rely on these values.
enum ExitStatus {
    ExitOk = 0,            // every output written
    ExitRefused = 1,       // the engine's checks refused the selection
    ExitUsage = 2,         // bad command line: option, missing file, invalid list, too many files
    ExitFileError = 3,     // a file could not be opened, read or written
    ExitOutputExists = 4,  // an output exists and --force was not given
};

// Parses the command line, runs the subcommand and returns the exit status. Messages go to
// stderr, results (output paths, info, CSV) to stdout.
int runBatch(int argc, char** argv);

// runBatch with a subcommand for each row of the given method table instead of the engine's own.
int runBatch(int argc, char** argv, std::span<const CombineMethodRow> methods);

struct PlotRequest;
// Draws what `plot` asked for and returns the exit status. On Linux drawing needs Qt, so only
// sweepmix-plot links a drawer; without one, `plot` runs sweepmix-plot with the same arguments.
// On Windows, without one, `plot` draws in process.
using PlotDrawer = int (*)(const PlotRequest& request);
int runBatch(int argc, char** argv, std::span<const CombineMethodRow> methods, PlotDrawer drawer);
