// Files in memory: the library writes and reads them as it does files on the disk, byte for byte,
// and the disk is not touched.
#include "abf/memory_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "abf/file_query.h"
#include "abf/io_faults.h"
#include "abf/output_file.h"
#include "os_backend.h"
#include "write_test_support.h"

namespace {

using namespace writetest;

// An event file with gaps, synch entries and tags (all three temporary stores), committed through
// a partial file as the engine commits outputs.
void writeEventFile(const std::string& path) {
    std::string partial;
    ASSERT_EQ(abfCreatePartialFile(path, partial, nullptr, nullptr), 1);
    AbfHeader header = newHeader(ModeVariableEvents, 0, 2, 64);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting(partial.c_str(), &number, 0, &header, nullptr), 1);
    for (std::uint32_t sweep = 0; sweep < 40; ++sweep) {
        std::vector<std::int16_t> samples(2 * (sweep % 7 + 1), static_cast<std::int16_t>(sweep));
        ASSERT_EQ(abfAppendSweep(number, &header, 0, samples.data(), sweep * 1000,
                                 static_cast<std::uint32_t>(samples.size()), nullptr),
                  1);
    }
    for (int t = 0; t < 5; ++t) {
        const AbfTag tag = makeTag(t * 2000, "tag " + std::to_string(t));
        ASSERT_EQ(abfAddTag(number, &header, &tag, nullptr), 1);
    }
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    ASSERT_EQ(abfCloseFile(number), 1);
    ASSERT_EQ(abfReplaceFile(partial, path, nullptr, nullptr), 1);
}

std::uint32_t sweepsOf(const std::string& path) {
    int number = -1;
    AbfHeader header{};
    std::uint32_t sweeps = 0;
    if (!abfOpenForReading(path.c_str(), &number, 0, &header, nullptr, &sweeps, nullptr)) return 0;
    abfCloseFile(number);
    return sweeps;
}

struct MemoryFilesTest : FileTest {};

TEST_F(MemoryFilesTest, TheLibraryWritesTheSameBytesAsOnTheDiskAndLeavesTheDiskAlone) {
    const std::string path = dir.file("events.abf");
    writeEventFile(path);
    const std::vector<std::uint8_t> onDisk = testsupport::readFileBytes(path);
    std::remove(path.c_str());

    {
        MemoryFiles files;
        writeEventFile(path);
        EXPECT_EQ(files.bytes(path), onDisk);
        EXPECT_EQ(files.names(), std::vector<std::string>{path});  // no partial file, no store
        EXPECT_EQ(sweepsOf(path), 40u);
        EXPECT_EQ(files.openHandles(), 0u);
        EXPECT_TRUE(testsupport::regularFilesIn(dir.path()).empty());
    }
    // Gone with the scope, and the disk never had it.
    EXPECT_FALSE(abfNameReadable(path));
    EXPECT_EQ(sweepsOf(path), 0u);
}

TEST_F(MemoryFilesTest, InputsPutInMemoryReadAsFromTheDisk) {
    const std::string path = dir.file("events.abf");
    writeEventFile(path);
    const std::vector<std::uint8_t> bytes = testsupport::readFileBytes(path);
    MemoryFiles files;
    files.put("elsewhere/in.abf", bytes);
    EXPECT_EQ(sweepsOf("elsewhere/in.abf"), 40u);
    EXPECT_EQ(sweepsOf(path), 0u);  // the disk's file is out of reach while memory is on
    EXPECT_TRUE(abfSameExistingFile("elsewhere/in.abf", "elsewhere/in.abf"));
    EXPECT_FALSE(abfSameExistingFile("elsewhere/in.abf", "elsewhere/./in.abf"));
    EXPECT_TRUE(files.remove("elsewhere/in.abf"));
    EXPECT_FALSE(files.exists("elsewhere/in.abf"));
}

TEST_F(MemoryFilesTest, TheBackendAnswersAsTheSystemDoes) {
    MemoryFiles files;
    const OsBackend& b = os();
    OsHandle h = kInvalidHandle;
    std::size_t done = 0;
    EXPECT_EQ(b.open("missing", true, false, h), std::uint32_t{ENOENT});

    ASSERT_EQ(b.open("f", false, false, h), 0u);
    EXPECT_LT(h, kInvalidHandle);  // never a system handle
    ASSERT_EQ(b.writeAt(h, 4, "abcd", 4, done), 0u);
    std::int64_t size = 0;
    ASSERT_EQ(b.size(h, size), 0u);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(files.bytes("f"), (std::vector<std::uint8_t>{0, 0, 0, 0, 'a', 'b', 'c', 'd'}));
    char out[8] = {};
    ASSERT_EQ(b.readAt(h, 6, out, 8, done), 0u);  // the end cuts the read short
    EXPECT_EQ(done, 2u);
    std::int64_t at = 0;
    ASSERT_EQ(b.seek(h, -3, 2, at), 0u);
    ASSERT_EQ(b.read(h, out, 2, done), 0u);
    EXPECT_EQ(std::string(out, 2), "bc");
    EXPECT_EQ(b.seek(h, -1, 0, at), std::uint32_t{EINVAL});
    ASSERT_EQ(b.truncate(h, 5), 0u);

    // Reading only, and a replace that another handle of the old file does not see.
    OsHandle reader = kInvalidHandle;
    ASSERT_EQ(b.open("f", true, false, reader), 0u);
    EXPECT_TRUE(b.sameFile(h, reader));
    EXPECT_EQ(b.writeAt(reader, 0, "x", 1, done), std::uint32_t{EBADF});
    files.put("g", std::vector<std::uint8_t>{'g'});
    ASSERT_EQ(b.replace("g", "f"), 0u);
    EXPECT_FALSE(files.exists("g"));
    EXPECT_EQ(files.bytes("f"), std::vector<std::uint8_t>{'g'});
    ASSERT_EQ(b.size(reader, size), 0u);
    EXPECT_EQ(size, 5);

    // A private file loses its name at once; unique names never repeat one.
    OsHandle temp = kInvalidHandle;
    ASSERT_EQ(b.open("t", false, true, temp), 0u);
    EXPECT_FALSE(files.exists("t"));
    std::string first, second;
    ASSERT_EQ(b.createUnique("f.partial-", first), 0u);
    ASSERT_EQ(b.createUnique("f.partial-", second), 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(b.sameNamedFile(first.c_str(), first.c_str()));
    EXPECT_FALSE(b.sameNamedFile(first.c_str(), second.c_str()));
    EXPECT_EQ(b.remove("nothing"), std::uint32_t{ENOENT});

    EXPECT_EQ(files.openHandles(), 3u);
    for (OsHandle open : {h, reader, temp}) EXPECT_EQ(b.close(open), 0u);
    EXPECT_EQ(b.close(h), std::uint32_t{EBADF});
    EXPECT_EQ(b.read(0, out, 1, done), std::uint32_t{EBADF});  // a descriptor is not a memory file
    EXPECT_EQ(files.openHandles(), 0u);

    // Far beyond what a memory file holds, a write fails like a full disk instead of allocating.
    ASSERT_EQ(b.open("big", false, false, h), 0u);
    EXPECT_EQ(b.writeAt(h, std::int64_t{1} << 40, "x", 1, done), std::uint32_t{ENOSPC});
    EXPECT_EQ(b.close(h), 0u);
}

TEST_F(MemoryFilesTest, TheFaultSeamFailsMemoryFilesAsItFailsTheDisk) {
    MemoryFiles files;
    OsFile file;
    ASSERT_EQ(file.open("out", false), 1);
    const std::vector<unsigned char> bytes(1000, 7);
    {
        ScopedIoFault fault;
        fault.failWrite(1, 100);
        EXPECT_EQ(file.write(bytes.data(), bytes.size()), 1);
        EXPECT_EQ(file.write(bytes.data(), bytes.size()), 0);
        EXPECT_EQ(file.lastOsError, std::uint32_t{ENOSPC});
    }
    EXPECT_EQ(files.bytes("out").size(), 1100u);
    {
        ScopedIoFault fault;
        fault.failRead(0, "", ReadFaultShort);
        std::vector<unsigned char> back(1000);
        EXPECT_EQ(file.readAt(0, back.data(), back.size()), 0);
        EXPECT_EQ(file.lastOsError, kOsErrorEndOfFile);
    }
    EXPECT_EQ(file.close(), 1);
}

}  // namespace
