// An unfinished output beside its final name, given that name in one step.
#include "abf/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "abf/memory_files.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::ScratchDir;

// Both partial files exist side by side and empty as soon as they are created, so two runs writing
// the same output do not share a file. Replacing moves the first onto the old name, and removing
// the second leaves the output alone in the directory; removing it again returns 0.
TEST(OutputFile, APartialFileTakesTheFinalNameOverAnOldFile) {
    ScratchDir dir;
    const std::string output = dir.file("cell1-combined.abf");
    testsupport::writeFileBytes(output, std::vector<std::uint8_t>{'o', 'l', 'd'});

    std::string first, second;
    ASSERT_EQ(abfCreatePartialFile(output, first), 1);
    ASSERT_EQ(abfCreatePartialFile(output, second), 1);
    EXPECT_NE(first, second) << "each run has a file of its own";
    EXPECT_TRUE(first.starts_with(output + ".partial-")) << first;
    EXPECT_TRUE(testsupport::readFileBytes(first).empty());

    testsupport::writeFileBytes(first, std::vector<std::uint8_t>{'n', 'e', 'w'});
    EXPECT_EQ(abfReplaceFile(first, output), 1);
    EXPECT_EQ(testsupport::readFileBytes(output), (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(abfRemoveFile(second), 1);
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
              std::vector<std::string>{"cell1-combined.abf"});
    EXPECT_EQ(abfRemoveFile(second), 0);
}

// The name goes to the new bytes only once they are on the disk.
TEST(OutputFile, AFailedFlushKeepsTheOldFileAndSaysWhy) {
    MemoryFiles files;
    files.put("out.abf", std::vector<std::uint8_t>{'o', 'l', 'd'});
    files.put("out.abf.partial-1", std::vector<std::uint8_t>{'n', 'e', 'w'});
    // One flush fails and the partial file is kept, so the same call, here without its optional
    // arguments, can be repeated and then succeeds, using up the partial name.
    files.failFlushes(1, EIO);
    AbfErrorCode code = 0;
    std::string reason;
    EXPECT_EQ(abfReplaceFile("out.abf.partial-1", "out.abf", &code, &reason), 0);
    EXPECT_EQ(code, kAbfDiskFull);
    EXPECT_EQ(reason, std::strerror(EIO));
    EXPECT_EQ(files.bytes("out.abf"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(abfReplaceFile("out.abf.partial-1", "out.abf"), 1);
    EXPECT_EQ(files.names(), std::vector<std::string>{"out.abf"});
}

TEST(OutputFile, AFolderThatIsNotThereSaysWhy) {
    ScratchDir dir;
    // A non-empty start value shows that a failure clears the name, so a caller cannot go on with
    // a stale one.
    std::string partial = "x";
    AbfErrorCode code = 0;
    std::string reason;
    EXPECT_EQ(abfCreatePartialFile(dir.file("missing/out.abf"), partial, &code, &reason), 0);
    EXPECT_EQ(code, kAbfCannotOpenFile);
    EXPECT_EQ(partial, "");
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(abfSystemReason(-1), "");
}

}  // namespace
