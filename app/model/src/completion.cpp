/*
 * Turns the result of a run into words: describeOutputs pairs each written path with its sweep
 * count, and the other two make a status line or a message text from those pairs.
 */
#include "appmodel/completion.h"

#include "platform/paths.h"

namespace {

std::string sweepsText(std::uint32_t sweeps) {
    return std::to_string(sweeps) + (sweeps == 1 ? " sweep" : " sweeps");
}

}  // namespace

// Pairs by index; a path without a count of its own gets 0 sweeps.
std::vector<WrittenOutput> describeOutputs(const CombineResult& result) {
    std::vector<WrittenOutput> outputs;
    for (std::size_t i = 0; i < result.written.size(); ++i)
        outputs.push_back(
            {result.written[i], i < result.writtenSweeps.size() ? result.writtenSweeps[i] : 0});
    return outputs;
}

// Uses bare file names to stay on one line, as in "Wrote a.abf (1 sweep), b.abf (4 sweeps)."
// Callers should pass at least one output.
std::string completionStatus(std::span<const WrittenOutput> outputs) {
    std::string text = "Wrote ";
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        if (i > 0) text += ", ";
        text +=
            std::string(fileNamePart(outputs[i].path)) + " (" + sweepsText(outputs[i].sweeps) + ")";
    }
    return text + ".";
}

// Gives full paths, one to a line.
std::string completionText(std::span<const WrittenOutput> outputs) {
    std::string text = "Written:";
    for (const WrittenOutput& output : outputs)
        text += "\n" + output.path + "  (" + sweepsText(output.sweeps) + ")";
    return text;
}
