/*
 * Opens the sources, lists their sweeps and runs the checks in stages, each using what the stage
 * before put into start. Once a stage fails the rest is skipped, and start stays partly filled.
 */
#include "sweepwise_start.h"

int startSweepwise(RunSession& run, const std::vector<const PlannedSource*>& records,
                   SweepwiseStart& start) {
    std::vector<OpenSource>& sources = start.sources;
    // Given its full size first, so that each source is opened in its final place.
    sources = std::vector<OpenSource>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!openSource(run, *records[i], sources[i])) return kMethodStopped;
    for (OpenSource& source : sources) start.lists.push_back(selectedSweeps(source));
    if (!sameSweepCounts(run, sources, start.lists) || !sameSweepSizes(run, sources) ||
        !shareOneHeader(run, sources) || !anySweepSelected(run, start.lists[0].size()))
        return kMethodRefused;

    std::vector<std::uint64_t> held(sources.size(), 0);
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (!heldSamples(sources[i], start.lists[i], held[i])) return kMethodStopped;
    // The first source supplies the header and the starts, so records must not be empty.
    const AbfHeader& first = sources[0].header();
    if (!outputHoldsARecording(run, first, held.back(), sources, held)) return kMethodStopped;
    if (!sweepStarts(sources[0], start.lists[0], start.starts)) return kMethodStopped;
    if (!startsReadable(run, first, start.starts)) return kMethodRefused;
    return kMethodWritten;
}
