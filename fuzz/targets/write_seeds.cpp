// Writes the builder-made seeds of every fuzz target to <dir>/<target>/<name>, as a starting
// corpus for libFuzzer.

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "fuzz/targets.h"
#include "testsupport/scratch.h"

// Returns 2 for wrong usage and 1 when an exception stops the writing; files written before that
// stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    try {
        for (const FuzzTarget& target : fuzzTargets()) {
            std::filesystem::path folder = std::filesystem::path(argv[1]) / target.name;
            // Makes missing parents as well and accepts a folder that already exists, so a second
            // run into the same directory gets past this step.
            std::filesystem::create_directories(folder);
            for (const FuzzSeed& seed : fuzzSeeds(target.name)) {
                testsupport::writeFileBytes((folder / seed.name).string(), seed.bytes);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
