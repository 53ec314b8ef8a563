#pragma once
// What Go says about the outputs it wrote: a line for the status bar and the text of the box
// that "Status upon completion?" asks for.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct WrittenOutput {
    std::string path;          // full path
    std::uint32_t sweeps = 0;  // as the written file's header gives it
};

// Each output with the sweep count read back from its header (0 when it cannot be read).
std::vector<WrittenOutput> describeOutputs(const std::vector<std::string>& written);

// "Wrote cell1-averaged.abf (10 sweeps)." or "Wrote a.abf (2 sweeps), b.abf (1 sweep)."; the names
// without folders.
std::string completionStatus(std::span<const WrittenOutput> outputs);

// "Written:" and a line per output with its full path and sweep count.
std::string completionText(std::span<const WrittenOutput> outputs);
