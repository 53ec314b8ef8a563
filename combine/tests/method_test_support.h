#pragma once
// Shared ground of the method tests: a host that records and answers from a script, sources made
// byte by byte in a scratch directory, the written file read back through the library, and the
// checks that hold after every run: sources byte-identical, no temporary file left, every file
// number free again.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "combine/source_file.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/fake_host.h"
#include "testsupport/scratch.h"

namespace methodtest {

using testsupport::AbfFixture;
using testsupport::FixtureTag;
using testsupport::SynchPair;
using Sweeps16 = std::vector<std::vector<std::int16_t>>;
using SweepsF = std::vector<std::vector<float>>;

// An episodic file (mode 5) whose sweeps hold the given samples and start at the given times
// (synch-time units; by default 1000 apart, from 0).
AbfFixture episodic(const Sweeps16& sweeps, std::vector<std::int32_t> starts = {});
AbfFixture episodicFloat(const SweepsF& sweeps, std::vector<std::int32_t> starts = {});
// count sweeps of n samples; sample j of sweep s (from 1) is value(s, j).
Sweeps16 makeSweeps(int count, int n, std::int16_t (*value)(int sweep, int j));

struct Tag {
    std::int32_t time = 0;
    std::string comment;  // up to the first NUL, trailing blanks removed
    friend bool operator==(const Tag&, const Tag&) = default;
};
std::ostream& operator<<(std::ostream& out, const Tag& tag);

// A file read back through the library.
struct Written {
    AbfHeader header{};
    Sweeps16 sweeps16;  // int16 files
    SweepsF sweepsF;    // float files
    std::vector<std::int32_t> starts;
    std::vector<Tag> tags;
    std::string comment;  // the file comment up to its first NUL
};
Written readWritten(const std::string& path);

// A run answered by the host of the test that is running.
struct TestRun : testsupport::FakeRun {
    TestRun();
};

class MethodTest : public testing::Test {
  protected:
    MethodTest();
    ~MethodTest() override;
    void SetUp() override;
    void TearDown() override;

    // Writes the fixture as <dir>/<name>, describes it as the selection does and gives it the
    // sweeps of the list (by default every sweep), as the planner parses it.
    PlannedSource& addSource(const std::string& name, const AbfFixture& fixture,
                             const char* sweepList = nullptr);
    std::span<PlannedSource> sources() { return sources_; }
    // Starts a new selection; the files stay, and are still checked unchanged at the end.
    void clearSources() { sources_.clear(); }
    // Takes the file's present bytes as the ones it must keep.
    void rememberSource(const std::string& name);
    std::string path(const std::string& name) const { return dir_.file(name); }
    bool exists(const std::string& name) const;
    // Texts of the messages of the runs so far.
    std::vector<std::string> messages() const { return host_.texts(); }
    // The regular files of the scratch directory.
    std::vector<std::string> filesInDir() const;

    testsupport::FakeHost host_;

  private:
    testsupport::ScratchDir dir_;
    std::vector<PlannedSource> sources_;
    std::map<std::string, std::vector<std::uint8_t>> snapshots_;
    std::vector<std::string> tempBefore_;
};

}  // namespace methodtest
