#pragma once
// Runs the built sweepmix-batch (or another program) and captures what it printed.

#include <string>
#include <vector>

struct BatchRun {
    int status = -1;  // exit status, or 128 + signal when it was killed
    std::string out;
    std::string err;
};

BatchRun runBatchProcess(const std::vector<std::string>& arguments,
                         const std::string& directory = {});
// The same for another program (or another copy of it).
BatchRun runProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& directory = {});

// The lines of a text without their line ends.
std::vector<std::string> linesOf(const std::string& text);
