#pragma once
// Runs sweepmix-plot, the program beside this one that draws for `plot`.

// Replaces this process by sweepmix-plot from the directory of the running program (never from
// PATH or the current directory), with the same arguments: its statuses and output are then
// those of the command. Returns ExitFileError, after a message, only when it cannot be run.
int runPlotProgram(char** argv);
