// A combine that fails half way on the command line leaves an earlier output of the same name as
// it was, and nothing beside it. Run in this process, so that the library's fault seam reaches it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "cli/batch.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "testsupport/unprivileged.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

// Takes the arguments by value because argv needs writable strings that live until runBatch
// returns. The program name goes in first: inserting later could move the strings and leave the
// pointers dangling. The closing null is not counted in the argument count, as for main.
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
    // Makes the good output that the failing runs try to replace. They repeat this command, and
    // --force lets them go ahead although the output exists.
    ASSERT_EQ(runInProcess(concat), ExitOk);
    const std::string output = dir.file("cell1-combined.abf");
    const std::vector<std::uint8_t> good = testsupport::readFileBytes(output);
    // Listed after the good run, so the output itself belongs to the expected files and anything
    // further is a leftover.
    const std::vector<std::string> files = testsupport::regularFilesIn(dir.path());

    // The provisional header (write 0) is the first write; later ones fail with the system's
    // reason.
    for (std::uint32_t passing : {1u, 5u, 20u}) {
        // Every round relies on the one before having left the good output in place.
        SCOPED_TRACE(passing);
        testing::internal::CaptureStderr();
        int status = 0;
        {
            // The block confines the fault to this one run, so it is gone before the checks read
            // the files back.
            ScopedIoFault fault;
            fault.failWrite(passing, 100, true, "/cell1-combined.abf", WriteFaultDiskFull);
            status = runInProcess(concat);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, ExitFileError);
#ifdef _WIN32
        // The system's words, whatever they are there.
        EXPECT_TRUE(err.starts_with("sweepmix-batch: " + output + ": Disk full writing file '" +
                                    output + "'. (") &&
                    err.ends_with(")\n"))
            << err;
#else
        EXPECT_EQ(err, "sweepmix-batch: " + output + ": Disk full writing file '" + output +
                           "'. (No space left on device)\n");
#endif
        EXPECT_EQ(testsupport::readFileBytes(output), good);
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), files) << "a partial file was left";
    }
}

TEST(WholeOutput, AReadOnlyFolderGetsNoOutputAndSaysWhy) {
    // Root may write into a folder whatever its mode, so the refusal can be seen only as an
    // ordinary user.
    if (testsupport::handedToUnprivilegedUser()) return;
    ScratchDir dir;
    const std::string folder = dir.file("ro");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    // The source has to be written while the folder still allows it; mode 0555 then permits
    // listing and reading but no new file.
    AbfFixture().sweeps(3).samplesPerSweep(16).writeTo(folder + "/cell1.abf");
    ::chmod(folder.c_str(), 0555);
    testing::internal::CaptureStderr();
    const int status = runInProcess({"concat", folder + "/cell1.abf"});
    // The capture ends and the folder becomes writable again before the first check, so that a
    // failing check cannot leave behind a folder whose contents cannot be deleted.
    const std::string err = testing::internal::GetCapturedStderr();
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(status, ExitFileError);
    const std::string output = folder + "/cell1-combined.abf";
    // The output's path appears twice: once as the file the message is about, once inside the
    // message's own text.
    EXPECT_EQ(err, "sweepmix-batch: " + output + ": Cannot open file '" + output +
                       "'. (Permission denied)\n");
    EXPECT_EQ(testsupport::regularFilesIn(folder), std::vector<std::string>{"cell1.abf"});
}

}  // namespace
