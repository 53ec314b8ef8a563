#pragma once
// The start shared by the methods that combine the k-th listed sweeps of several sources
// (average, and subtract of one file from another): the sources opened, their lists, the checks
// before an output is named, and the starts the output's sweeps take from the first source.

#include <cstdint>
#include <vector>

#include "combine/run_session.h"
#include "combine/source_file.h"
#include "method_run.h"

struct SweepwiseStart {
    std::vector<OpenSource> sources;
    std::vector<SweepList> lists;       // each source's listed sweeps
    std::vector<std::uint32_t> starts;  // of the first source's listed sweeps
};

// kMethodWritten when the method may go on; otherwise what it returns (after reporting). The
// output's k-th sweep has the length of the last source's k-th.
int startSweepwise(RunSession& run, const std::vector<const PlannedSource*>& records,
                   SweepwiseStart& start);
