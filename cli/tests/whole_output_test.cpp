// A combine that fails half way on the command line leaves an earlier output of the same name as
// it was, and nothing beside it. Run in this process, so that the library's fault seam reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "cli/batch.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

int runInProcess(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "sweepmix-batch");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    return runBatch(static_cast<int>(arguments.size()), argv.data());
}

TEST(WholeOutput, ADiskFullRunLeavesTheEarlierOutputByteForByte) {
    ScratchDir dir;
    AbfFixture().sweeps(15).samplesPerSweep(64).startTime(36000).writeTo(dir.file("cell1.abf"));
    AbfFixture().sweeps(15).samplesPerSweep(64).startTime(36090).writeTo(dir.file("cell2.abf"));
    const std::vector<std::string> concat{"concat", dir.file("cell1.abf"), dir.file("cell2.abf"),
                                          "--force", "--quiet"};
    ASSERT_EQ(runInProcess(concat), ExitOk);
    const std::string output = dir.file("cell1-combined.abf");
    const std::vector<std::uint8_t> good = testsupport::readFileBytes(output);
    const std::vector<std::string> files = testsupport::regularFilesIn(dir.path());

    for (std::uint32_t passing : {0u, 1u, 5u, 20u}) {
        SCOPED_TRACE(passing);
        testing::internal::CaptureStderr();
        int status = 0;
        {
            ScopedIoFault fault;
            fault.failWrite(passing, 100, true, "/cell1-combined.abf", WriteFaultDiskFull);
            status = runInProcess(concat);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, ExitFileError);
        EXPECT_EQ(err,
                  "sweepmix-batch: " + output + ": Disk full writing file '" + output + "'.\n");
        EXPECT_EQ(testsupport::readFileBytes(output), good);
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), files) << "a partial file was left";
    }
}

}  // namespace
