// Replays the seeds and the committed corpus of every fuzz target, so that a fixed finding stays
// fixed in the normal build.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "fuzz/targets.h"
#include "testsupport/scratch.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = SWEEPMIX_FUZZ_CORPUS;

// The library's temporary stores must be gone once each input is done.
class TempDirectoryOverride {
  public:
    // The old path is read before TMPDIR changes; afterwards tempDirectory could no longer be
    // relied on to give it.
    TempDirectoryOverride() : old_(testsupport::tempDirectory()) {
        ::setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    // Runs before the members are destroyed, so TMPDIR has left the scratch directory by the time
    // dir_ goes.
    ~TempDirectoryOverride() { ::setenv("TMPDIR", old_.c_str(), 1); }
    const std::string& path() const { return dir_.path(); }

  private:
    std::string old_;
    testsupport::ScratchDir dir_;
};

class Replay : public testing::TestWithParam<std::string_view> {};

// A failed property aborts the whole test program, while a leftover file only fails the
// expectation and the replay goes on. Such a file stays in the shared directory, so later inputs
// of the same target report it too.
TEST_P(Replay, SeedsAndCorpusRunClean) {
    const FuzzTarget* target = findFuzzTarget(GetParam());
    ASSERT_NE(target, nullptr);
    TempDirectoryOverride temp;

    for (const FuzzSeed& seed : fuzzSeeds(target->name)) {
        SCOPED_TRACE(seed.name);
        target->run(seed.bytes.data(), seed.bytes.size());
        EXPECT_TRUE(testsupport::regularFilesIn(temp.path()).empty());
    }
    fs::path folder = kCorpus / target->name;
    // A target without a corpus folder passes on its seeds alone.
    if (!fs::is_directory(folder)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().string());
        std::vector<std::uint8_t> bytes = testsupport::readFileBytes(entry.path().string());
        target->run(bytes.data(), bytes.size());
        EXPECT_TRUE(testsupport::regularFilesIn(temp.path()).empty());
    }
}

std::vector<std::string_view> targetNames() {
    std::vector<std::string_view> names;
    for (const FuzzTarget& target : fuzzTargets()) names.push_back(target.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, testing::ValuesIn(targetNames()),
                         [](const testing::TestParamInfo<std::string_view>& param) {
                             // The name becomes part of the test name, where GoogleTest accepts
                             // letters, digits and underscores, so a target called "abf-read"
                             // would not work.
                             return std::string(param.param);
                         });

// Catches a folder left behind by a renamed target, which Replay would skip without notice. A
// loose file at the top of the corpus fails as well unless it bears a target's name.
TEST(ReplaySetup, EveryCorpusFolderBelongsToATarget) {
    if (!fs::is_directory(kCorpus)) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(kCorpus)) {
        EXPECT_NE(findFuzzTarget(entry.path().filename().string()), nullptr) << entry.path();
    }
}

TEST(ReplaySetup, EveryTargetHasSeeds) {
    for (const FuzzTarget& target : fuzzTargets()) {
        EXPECT_FALSE(fuzzSeeds(target.name).empty()) << target.name;
    }
}

}  // namespace
