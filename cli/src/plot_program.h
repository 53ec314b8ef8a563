#pragma once
// Runs sweepmix-plot, the program that draws for `plot`.

#include <string>
#include <vector>

// Where sweepmix-plot is looked for, in order, for a sweepmix-batch in ownDir: beside it (the
// build tree) and in the private helper folder of an install. Empty when ownDir is unknown.
std::vector<std::string> plotProgramCandidates(const std::string& ownDir);

// Replaces this process by the first sweepmix-plot of plotProgramCandidates for the directory of
// the running program (never from PATH or the current directory), with the same arguments: its
// statuses and output are then those of the command. Returns ExitFileError, after a message,
// only when it cannot be run.
int runPlotProgram(char** argv);
