/*
 * Parses a sweep list against the file's sweep count and turns a parse error or an empty result
 * into a UsageError.
 */
#include "sweep_argument.h"

#include <algorithm>
#include <climits>

#include "sweeplist/sweeplist.h"
#include "usage_error.h"

std::vector<std::uint32_t> sweepsOfArgument(const std::string& path, const std::string& list,
                                            std::int64_t total) {
    // The parser takes int bounds, so the 64-bit total is limited first; a negative total counts
    // as 0.
    const int last = static_cast<int>(std::clamp<std::int64_t>(total, 0, INT_MAX));
    SweepListResult result = parseSweepList(list, 1, last);
    if (result.error) throw UsageError(path + ": " + describeSweepListError(list, *result.error));
    if (result.sweeps.empty())
        throw UsageError(path + ": the sweep list \"" + list + "\" names no sweep");
    return std::move(result.sweeps);
}
