#pragma once
// What Go says about the outputs it wrote: a line for the status bar and the text of the box
// that "Status upon completion?" asks for.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "combine/plan.h"

struct WrittenOutput {
    std::string path;          // full path
    std::uint32_t sweeps = 0;  // as a reader of the written file finds them
};

// Each output the run wrote with its sweep count.
std::vector<WrittenOutput> describeOutputs(const CombineResult& result);

// "Wrote cell1-averaged.abf (10 sweeps)." or "Wrote a.abf (2 sweeps), b.abf (1 sweep)."; the names
// without folders.
std::string completionStatus(std::span<const WrittenOutput> outputs);

// "Written:" and a line per output with its full path and sweep count.
std::string completionText(std::span<const WrittenOutput> outputs);
