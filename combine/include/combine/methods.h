#pragma once
// The combine methods. Each returns 1 when its output was written, 0 when the user gave up the
// output name or a file operation failed, -1 when a check refused the sources; every failure
// has been reported to the user before it returns. Sources are only ever read.
//
// With StageCheck a method stops after its checks (1 when they pass), before it names an
// output: the refusals of its run, from the sources' headers, sweep starts, lengths and tags,
// without reading a sample.
//
// A source's sweeps are those its plan lists (PlannedSource::sweeps); a list naming a sweep the
// file no longer holds names none.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "combine/run_session.h"
#include "combine/source_file.h"

enum MethodStage {
    StageRun,
    StageCheck,
};

// The k-th sweep of every source's list, averaged sample by sample ("-averaged").
int averageFiles(std::span<const PlannedSource> sources, RunSession& run, std::string_view suffix,
                 MethodStage stage = StageRun);

// Sweep baselineSweep of the file subtracted from each sweep of its list ("-subtracted").
int subtractBaseline(const PlannedSource& source, int32_t baselineSweep, bool invert,
                     RunSession& run, std::string_view suffix, MethodStage stage = StageRun);

// The k-th listed sweep of second subtracted from the k-th listed sweep of first.
int subtractFiles(const PlannedSource& first, const PlannedSource& second, bool invert,
                  RunSession& run, std::string_view suffix, MethodStage stage = StageRun);

// The listed sweeps of every source, file after file, shifted by the time between recordings.
int concatenateFiles(std::span<const PlannedSource> sources, RunSession& run,
                     std::string_view suffix, MethodStage stage = StageRun);

// Physical channel 0 of every sweep of each multi-channel episodic source, one output each.
int reduceToOneChannel(std::span<const PlannedSource> sources, RunSession& run,
                       std::string_view suffix, MethodStage stage = StageRun);

// Reduction makes an output for a source with several channels outside continuous mode.
bool reducible(const SourceFile& source);
// Why reduction passes the source over, in words; empty when it takes it.
std::string notReducibleText(const SourceFile& source);
