/*
 * Drives OsFile, a wrapper round a system file handle, and the AbfFile functions built on it,
 * mostly through real files in a scratch directory. Tests write known bytes, act through a handle,
 * then read the file back by path to see what reached it. Calls return 1 on success and 0 on
 * failure. ScopedIoFault makes chosen writes and reads fail, while the descriptor limit and TMPDIR
 * belong to the whole process, so tests that change them put them back before checking results.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "abf_file.h"
#include "test_files.h"

namespace {

// Byte i is i * 7 + 1 cut to eight bits, so 0, 1 and 2 give 1, 8 and 15, and 37 wraps to 4.
// Because 7 is odd the run repeats only after 256 bytes, so shifted data shows up. A shorter
// pattern is a prefix of a longer one, which the truncation test relies on.
std::vector<unsigned char> pattern(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

TEST(OsFile, ShortReadRecordsEndOfFileAndReportsTheCount) {
    ScratchDir dir;
    writeBytes(dir.file("short.abf"), pattern(2048));
    OsFile f;
    ASSERT_EQ(f.open(dir.file("short.abf").c_str(), true), 1);
    std::vector<unsigned char> buffer(6144);
    std::size_t got = 0;
    // Reading 6144 bytes from a 2048-byte file counts as a failure although data arrived: the
    // return value says whether the full amount came, and got says how much of the buffer is
    // valid.
    EXPECT_EQ(f.read(buffer.data(), buffer.size(), &got), 0);
    EXPECT_EQ(got, 2048u);
    EXPECT_EQ(f.lastOsError, kOsErrorEndOfFile);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 2048), pattern(2048));

    // A stale 99 shows that the count is overwritten: 2048 - 2000 leaves 48 bytes. A negative
    // offset is refused, and a read ending exactly at the last byte is still a full one.
    got = 99;
    EXPECT_EQ(f.readAt(2000, buffer.data(), 100, &got), 0);
    EXPECT_EQ(got, 48u);
    EXPECT_EQ(f.readAt(-1, buffer.data(), 1, &got), 0);
    EXPECT_EQ(f.readAt(0, buffer.data(), 2048, &got), 1);
}

TEST(OsFile, SeekPositionSizeAndTruncate) {
    ScratchDir dir;
    OsFile f;
    ASSERT_EQ(f.open(dir.file("t.bin").c_str(), false), 1);
    auto bytes = pattern(1000);
    ASSERT_EQ(f.write(bytes.data(), bytes.size()), 1);
    std::int64_t where = 0;
    EXPECT_EQ(f.seek(-300, OsSeekEnd, &where), 1);
    EXPECT_EQ(where, 700);
    EXPECT_EQ(f.seek(50, OsSeekCurrent, &where), 1);
    EXPECT_EQ(where, 750);
    // Truncation takes no length and cuts at the current position, here 1000 - 300 + 50 = 750, so
    // the seeks before it decide what survives.
    EXPECT_EQ(f.truncate(), 1);
    EXPECT_EQ(f.fileSize(), 750);
    EXPECT_EQ(f.seek(-1, OsSeekBegin, &where), 0);  // refused by the system, position kept
    EXPECT_EQ(f.position(&where), 1);
    EXPECT_EQ(where, 750);
    EXPECT_EQ(f.close(), 1);
    EXPECT_EQ(f.close(), 1);  // closing a closed file succeeds
    EXPECT_STREQ(f.osPath, "");
    EXPECT_EQ(readBytes(dir.file("t.bin")), pattern(750));
}

TEST(OsFile, BorrowedHandleIsNotClosedByTheBorrower) {
    ScratchDir dir;
    OsFile owner;
    ASSERT_EQ(owner.open(dir.file("o.bin").c_str(), false), 1);
    {
        OsFile borrower;
        // Attaching shares the owner's handle without taking over the duty to close it; the write
        // through the borrower therefore moves the owner's position to 3, and the owner's next
        // byte makes the size 4.
        borrower.attach(owner);
        EXPECT_STREQ(borrower.osPath, owner.osPath);
        ASSERT_EQ(borrower.write("abc", 3), 1);
    }  // destroyed while attached
    std::int64_t where = 0;
    EXPECT_EQ(owner.position(&where), 1);  // shares the position, handle still valid
    EXPECT_EQ(where, 3);
    EXPECT_EQ(owner.write("d", 1), 1);
    EXPECT_EQ(owner.fileSize(), 4);
}

TEST(DataFile, OpeningFailuresMapToCodes) {
    ScratchDir dir;
    mkdir(dir.file("folder").c_str(), 0700);
    mkfifo(dir.file("pipe").c_str(), 0600);
    struct Case {
        std::string path;
        bool forReading;
    } cases[] = {
        {dir.file("missing.abf"), true},
        {dir.file("folder"), true},
        {dir.file("folder"), false},
        {dir.file("pipe"), true},  // must not hang waiting for a writer
        {dir.file("no/such/dir/out.abf"), false},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh AbfFile per case keeps an error or handle of one case from satisfying the checks
        // of the next.
        AbfFile file;
        EXPECT_EQ(openDataFile(file, c.path.c_str(), c.forReading), 0);
        EXPECT_EQ(file.lastError, kAbfCannotOpenFile);
        EXPECT_FALSE(file.file.isOpen());
    }
}

#ifndef _WIN32
// Windows has no per-process limit on handles to lower.
TEST(DataFile, NoDescriptorsLeftGives1025) {
    ScratchDir dir;
    writeBytes(dir.file("a.abf"), pattern(10));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // dup returns the lowest free descriptor number. Making that number the limit leaves no room
    // for a new one: if it is 5, descriptors 0 to 4 are taken and 5 is already too high.
    int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    AbfFile file;
    int opened = openDataFile(file, dir.file("a.abf").c_str(), true);
    // Restored before the checks, since reporting a failure or tidying up may itself need a
    // descriptor.
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(file.lastError, kAbfNoFileHandles);
    EXPECT_EQ(file.file.lastOsError, kOsErrorNoHandles);
}
#endif

TEST(DataFile, ReadingLeavesTheSourceAloneWritingEmptiesTheTarget) {
    ScratchDir dir;
    const std::string source = dir.file("source.abf");
    writeBytes(source, pattern(3000));
    {
        AbfFile file;
        ASSERT_EQ(openDataFile(file, source.c_str(), true), 1);
        EXPECT_EQ(file.mode, FileModeReading);
        EXPECT_STREQ(file.path, source.c_str());
        EXPECT_TRUE(file.synch.temp.isOpen());
        EXPECT_EQ(file.file.write("x", 1), 0);  // read-only descriptor
        EXPECT_EQ(writeOrUndo(file, "x", 1), 0);
        EXPECT_EQ(file.file.truncate(), 0);
    }
    EXPECT_EQ(readBytes(source), pattern(3000));

    AbfFile out;
    // Opening an existing 3000-byte file for writing drops its contents at once, before a first
    // write.
    ASSERT_EQ(openDataFile(out, source.c_str(), false), 1);
    EXPECT_EQ(out.mode, FileModeWriting);
    EXPECT_EQ(out.file.fileSize(), 0);
}

TEST(DataFile, LongPathIsCutTo259Characters) {
    ScratchDir dir;
    writeBytes(dir.file("f.abf"), pattern(4));
    // Steps of "./" lengthen the path without leaving the directory. The file name falls beyond
    // the 259 kept characters, so opening succeeds only if the full path is handed to the system
    // and the shortened copy is just stored.
    std::string longPath = dir.file("");
    while (longPath.size() < 300) longPath += "./";
    longPath += "f.abf";
    AbfFile file;
    ASSERT_EQ(openDataFile(file, longPath.c_str(), true), 1);
    EXPECT_EQ(std::string(file.path), longPath.substr(0, 259));
}

// The block reported is the size in 512-byte units rounded up: 6145 bytes give 13, and 511 zeros
// fill the file to 6656. A multiple of 512, or an empty file, gets no bytes added.
TEST(DataFile, PadToBlock) {
    struct Case {
        std::size_t size;
        std::uint32_t block;
    } cases[] = {{6144, 12}, {6145, 13}, {0, 0}, {1, 1}, {511, 1}, {7000, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ScratchDir dir;
        AbfFile file;
        ASSERT_EQ(openDataFile(file, dir.file("p.abf").c_str(), false), 1);
        auto bytes = pattern(c.size);
        ASSERT_EQ(file.file.write(bytes.data(), bytes.size()), 1);
        // Moving to the start first shows that padding works from the end of the file, not from
        // the current position.
        ASSERT_EQ(file.file.seek(0, OsSeekBegin), 1);
        std::uint32_t block = 99;
        EXPECT_EQ(padToBlock(file, &block), 1);
        EXPECT_EQ(block, c.block);
        auto expected = bytes;
        expected.resize(std::size_t{c.block} * 512, 0);
        EXPECT_EQ(readBytes(dir.file("p.abf")), expected);
    }
}

TEST(DataFile, FailedWritesLeaveTheFileAsItWas) {
    struct Case {
        std::size_t bytesBeforeFailure;
        std::size_t size;  // of the write
    } cases[] = {{0, 1000}, {1, 1000}, {999, 1000}, {130, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesBeforeFailure);
        ScratchDir dir;
        AbfFile file;
        ASSERT_EQ(openDataFile(file, dir.file("w.abf").c_str(), false), 1);
        auto first = pattern(700);
        ASSERT_EQ(writeOrUndo(file, first.data(), first.size()), 1);
        ScopedIoFault fault;
        // Zero writes are let through, the failing one still puts down c.bytesBeforeFailure bytes,
        // and true keeps the fault in force for later writes. Hence 130 of 640 bytes would stay
        // behind after the first 700 unless the undo cut them off.
        fault.failWrite(0, c.bytesBeforeFailure, true, "w.abf");
        auto second = pattern(c.size);
        EXPECT_EQ(writeOrUndo(file, second.data(), second.size()), 0);
        EXPECT_EQ(file.lastError, kAbfDiskFull);
        EXPECT_EQ(readBytes(dir.file("w.abf")), first);
        std::int64_t where = 0;
        EXPECT_EQ(file.file.position(&where), 1);
        EXPECT_EQ(where, 700);
        // Padding fails the same way and leaves the file as it was.
        std::uint32_t block = 0;
        // 700 is not a multiple of 512, so padding has to write and meets the lasting fault.
        EXPECT_EQ(padToBlock(file, &block), 0);
        EXPECT_EQ(readBytes(dir.file("w.abf")), first);
    }
}

TEST(DataFile, FaultSeamCountsAndPassesWrites) {
    ScratchDir dir;
    AbfFile file;
    ASSERT_EQ(openDataFile(file, dir.file("c.abf").c_str(), false), 1);
    ScopedIoFault fault;
    // Two writes pass and the third fails without storing a byte. The failed one is counted too,
    // which makes four, and the one after it lands at offset 4 because the undo left the position
    // there.
    fault.failWrite(2, 0, false, "c.abf");
    EXPECT_EQ(writeOrUndo(file, "ab", 2), 1);
    EXPECT_EQ(writeOrUndo(file, "cd", 2), 1);
    EXPECT_EQ(writeOrUndo(file, "ef", 2), 0);
    EXPECT_EQ(writeOrUndo(file, "gh", 2), 1);  // not sticky: the disk has room again
    EXPECT_EQ(ioWriteCount(), 4u);
    EXPECT_EQ(readBytes(dir.file("c.abf")),
              (std::vector<unsigned char>{'a', 'b', 'c', 'd', 'g', 'h'}));

    fault.failRead(0, "c.abf");
    char buffer[2];
    EXPECT_EQ(file.file.readAt(0, buffer, 2), 0);
}

#ifdef _WIN32
// Another program holding a source open without sharing it: refused like any unopenable file,
// and the source keeps its bytes.
TEST(DataFile, ASourceHeldWithoutSharingIsRefused) {
    ScratchDir dir;
    const std::string path = dir.file("held.abf");
    writeBytes(path, pattern(10));
    // A share mode of 0 denies other opens while this handle lives, which is also why it is closed
    // before the bytes are read back.
    HANDLE held = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    AbfFile file;
    EXPECT_EQ(openDataFile(file, path.c_str(), true), 0);
    EXPECT_EQ(file.lastError, kAbfCannotOpenFile);
    CloseHandle(held);
    EXPECT_EQ(readBytes(path), pattern(10));
}

// Windows removes a temporary store when its handle closes, also when the process dies; until
// then its name stays in the directory.
TEST(TempFiles, GoneWhenClosed) {
    std::string name;
    {
        OsFile temp;
        ASSERT_EQ(temp.openTemporary("synch"), 1);
        name = temp.osPath;
        EXPECT_EQ(name.find("synch"), name.find_last_of("\\/") + 1) << name;
        ASSERT_EQ(temp.write("12345", 5), 1);
        EXPECT_EQ(temp.fileSize(), 5);
    }
    EXPECT_EQ(access(name.c_str(), F_OK), -1);
    EXPECT_TRUE(tempFilesStartingWith("synch").empty());
    ScratchDir dir;
    {
        OsFile spool;
        ASSERT_EQ(spool.open(dir.file("spool").c_str(), false, OsAttrDeleteOnClose), 1);
        ASSERT_EQ(spool.write("abc", 3), 1);
    }
    EXPECT_EQ(access(dir.file("spool").c_str(), F_OK), -1);
}
#else
TEST(TempFiles, PrivateAndNeverLeftBehind) {
    {
        OsFile temp;
        ASSERT_EQ(temp.openTemporary("synch"), 1);
        std::string name = temp.osPath;
        EXPECT_EQ(name.rfind(testsupport::tempDirectory() + "/synch", 0), 0u) << name;
        struct stat st;
        ASSERT_EQ(fstat(temp.handle, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(st.st_nlink, 0u);  // already gone from the directory
        EXPECT_EQ(access(name.c_str(), F_OK), -1);
        ASSERT_EQ(temp.write("12345", 5), 1);
        EXPECT_EQ(temp.fileSize(), 5);
    }
    {
        AbfFile file;
        ScratchDir dir;
        ASSERT_EQ(openDataFile(file, dir.file("x.abf").c_str(), false), 1);
        EXPECT_TRUE(tempFilesStartingWith("synch").empty());
    }
    // A named temporary file, made where no other test looks for leftovers.
    ScratchDir dir;
    std::string savedTmp = testsupport::tempDirectory();
    // makeTempPath is pointed at the scratch directory through TMPDIR just for this call; the old
    // value returns before ASSERT_EQ, which would leave the test on failure.
    setenv("TMPDIR", dir.file("").c_str(), 1);
    char path[kMaxPath];
    int made = makeTempPath("SPL", path);
    setenv("TMPDIR", savedTmp.c_str(), 1);
    ASSERT_EQ(made, 1);
    EXPECT_EQ(std::string(path).rfind(dir.file("SPL"), 0), 0u) << path;
    EXPECT_EQ(access(path, F_OK), 0);
    OsFile spool;
    ASSERT_EQ(spool.open(path, false, OsAttrDeleteOnClose), 1);
    EXPECT_EQ(access(path, F_OK), -1);
}

#endif

TEST(TempFiles, UncreatableStoreGives1023) {
    ScratchDir dir;
    const char* saved = std::getenv("TMPDIR");
    // Copied because a later setenv may invalidate the pointer from getenv. The null test further
    // down keeps an unset variable apart from an empty one.
    std::string savedValue = saved != nullptr ? saved : "";
    setenv("TMPDIR", dir.file("missing-dir").c_str(), 1);
    AbfFile file;
    // The output itself can be created; the failure comes from the temporary store that opening
    // also needs, so the code differs from that of an unopenable file.
    int opened = openDataFile(file, dir.file("y.abf").c_str(), false);
    if (saved != nullptr)
        setenv("TMPDIR", savedValue.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(file.lastError, kAbfTempFileFailed);
}

}  // namespace
