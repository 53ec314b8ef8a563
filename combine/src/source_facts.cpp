/*
 * Copies what later decisions need out of a source's header while the file is open, then judges a
 * set of sources from those copies alone. readSourceFacts therefore has to fill the entries before
 * sourcesRefusal compares their mode and format.
 */
#include "combine/source_facts.h"

#include "abf/path_parts.h"
#include "abf/reader.h"
#include "whole_sweeps.h"

// Returns 1 when the facts were read, 0 when the file does not open and -1 when closing fails, in
// which case the facts are already filled in. *code is written only for the two failures.
int readSourceFacts(SourceFile& source, const std::string& path, AbfErrorCode* code) {
    source.path = path;
    std::string_view name = std::string_view(path).substr(fileNameOffset(path));
    // Cut at the last dot: "a.b.abf" gives "a.b". Without a dot rfind returns npos and the whole
    // name stays.
    source.baseName = std::string(name.substr(0, name.rfind('.')));

    // The methods' pseudo-sweep length, so that the counts agree with theirs.
    AbfReader file(path);
    if (!file.isOpen()) {
        if (code) *code = file.error();
        return 0;
    }
    const AbfHeader& header = file.header();
    source.operationMode = header.operationMode;
    source.channelCount = header.channelCount;
    source.acquiredSamples = header.acquiredSamples;
    source.sweepTotal = static_cast<std::int32_t>(wholeSweeps(file.number(), header).count);
    source.samplesPerSweep = header.samplesPerSweep;
    source.startDate = header.startDate;
    source.startTime = header.startTime;
    source.dataFormat = header.dataFormat;
    if (AbfErrorCode closed = file.close(); closed != 0) {
        if (code) *code = closed;
        return -1;
    }
    return 1;
}

std::string sourcesRefusal(std::span<const SourceFile> sources, std::string& warning) {
    warning.clear();
    if (sources.empty()) return {};
    const SourceFile& first = sources[0];
    if (first.operationMode == ModeVariableEvents)
        return "Variable Length Mode. Not eligible for sweepmix.";
    // Gap-free mode only warns, and the format check still follows, so a refusal can come together
    // with a warning.
    if (first.operationMode == ModeContinuous)
        warning = "Gap Free Mode. Not eligible for sweepmix: " +
                  first.path.substr(fileNameOffset(first.path)) + ".";
    for (const SourceFile& source : sources)
        if (source.dataFormat != first.dataFormat) return "Data format does not match.";
    return {};
}
