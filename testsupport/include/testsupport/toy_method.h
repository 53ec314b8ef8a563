#pragma once
// A method of the tests, added as rows only: the engine's row here; the option dialog's half
// (its Y/N option and suffix field, here in Toy) is one more row where a test needs it. Header
// only: the tests that use it link the engine.

#include <array>
#include <string>
#include <vector>

#include "combine/method_table.h"

namespace testsupport {

struct Toy {
    static inline char flag = 'N';
    static inline std::array<char, 128> suffix = {'-', 't', 'o', 'y'};
    // "<first base name>,<second> <suffix>" for each run.
    static inline std::vector<std::string> calls;
};

// Takes exactly two files, writes nothing, and records its call in Toy::calls.
inline CombineMethodRow toyMethodRow() {
    CombineMethodRow row{};
    row.command = "toy";
    row.summary = "A method of the test.";
    row.defaultSuffix = "-toy";
    row.minFiles = 2;
    row.maxFiles = 2;
    row.offered = [](std::span<const SourceFile> files) { return files.size() == 2; };
    row.notOfferedText = [](std::span<const SourceFile>) {
        return std::string("toy takes two files");
    };
    row.naming = NamingFirstSource;
    row.run = [](const MethodCall& c, MethodStage stage) {
        if (stage == StageCheck) return 1;
        Toy::calls.push_back(c.sources[0].file.baseName + "," + c.sources[1].file.baseName + " " +
                             std::string(c.suffix));
        return 1;
    };
    return row;
}

}  // namespace testsupport
