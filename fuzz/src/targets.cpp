/*
 * Holds the table of fuzz targets that the fuzzer, the seed writer and the replay tests look up or
 * walk, and ends the process when a checked property fails.
 */
#include "fuzz/targets.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "check.h"

namespace {

constexpr std::array kTargets{
    FuzzTarget{"sweeplist", fuzzSweepList}, FuzzTarget{"profile", fuzzProfile},
    FuzzTarget{"abfread", fuzzAbfRead},     FuzzTarget{"abfcopy", fuzzAbfCopy},
    FuzzTarget{"combine", fuzzCombine},     FuzzTarget{"parameters", fuzzParameters},
    FuzzTarget{"oldheader", fuzzOldHeader},
};

}  // namespace

// The table has static storage, so the span and the pointers from findFuzzTarget stay valid
// throughout.
std::span<const FuzzTarget> fuzzTargets() { return kTargets; }

const FuzzTarget* findFuzzTarget(std::string_view name) {
    for (const FuzzTarget& target : kTargets) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

void fuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, condition);
    std::abort();
}
