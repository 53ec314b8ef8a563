/*
 * Checks an append-only store of fixed-size records that keeps the newest ones in memory and moves
 * the full cache to a temporary file when the next append finds no room. Reads join both places,
 * and a write-out adds all records to a data file without using them up. Faults injected on files
 * picked by name show that a failure loses no stored record and leaves no partial output. A
 * smaller store for waveforms is written out the same way.
 */
#include "spool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "abf/io_faults.h"
#include "testsupport/scratch.h"

namespace {

constexpr std::uint32_t kRecord = 64;
constexpr std::uint32_t kCapacity = 10;

// Record i: every byte tells its number, so misplaced records show.
std::vector<unsigned char> record(std::uint32_t i) {
    std::vector<unsigned char> r(kRecord);
    // Neighbouring records start 7 apart, so record 2 begins 14, 15, 16; the first bytes of
    // records 0 to 24 run from 0 to 168 without a repeat.
    for (std::uint32_t b = 0; b < kRecord; ++b) r[b] = static_cast<unsigned char>(i * 7 + b);
    return r;
}

std::vector<unsigned char> records(std::uint32_t first, std::uint32_t count) {
    std::vector<unsigned char> all;
    for (std::uint32_t i = first; i < first + count; ++i) {
        auto r = record(i);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

void appendRecords(SpooledArray& store, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = first; i < first + count; ++i) {
        ASSERT_EQ(spoolAppend(store, record(i).data()), 1) << i;
    }
}

std::vector<unsigned char> readBack(SpooledArray& store, std::uint32_t first, std::uint32_t count) {
    // The filler shows up if a read reports success without filling the buffer.
    std::vector<unsigned char> out(std::size_t{count} * kRecord, 0xEE);
    EXPECT_EQ(spoolRead(store, first, out.data(), count), 1) << first << "+" << count;
    return out;
}

struct SpoolTest : ::testing::Test {
    SpooledArray store;
    ScopedIoFault fault;
    void SetUp() override { ASSERT_EQ(spoolCreate(store, kRecord, kCapacity), 1); }
};

TEST_F(SpoolTest, TwentyFiveRecordsSpillTwiceIntoAPrivateFile) {
    // Appends 10 and 20 find the ten slots full and spill them, which leaves records 20 to 24 in
    // slots 0 to 4.
    appendRecords(store, 0, 25);
    EXPECT_EQ(store.spilled, 20u);
    EXPECT_EQ(store.cached, 5u);
    EXPECT_EQ(spoolCount(store), 25u);
    EXPECT_EQ(store.spool.fileSize(), 20 * kRecord);
#ifndef _WIN32  // on Windows the name goes when the store closes
    struct stat st;
    ASSERT_EQ(fstat(store.spool.handle, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_nlink, 0u) << "the temporary file must have no name left";
    EXPECT_TRUE(testsupport::regularFilesIn(testsupport::tempDirectory()).empty());
#endif
}

TEST_F(SpoolTest, ReadsComeFromFileStaleTailAndLiveCache) {
    appendRecords(store, 0, 25);
    struct Case {
        std::uint32_t first, count;
        bool needsFile;
    };
    // 0..14 only in the file; 15..19 in the stale tail; 20..24 in the live cache.
    const Case cases[] = {{12, 1, true},   {17, 1, false}, {22, 1, false}, {8, 16, true},
                          {15, 10, false}, {0, 25, true},  {24, 1, false}, {25, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        EXPECT_EQ(readBack(store, c.first, c.count), records(c.first, c.count));
        // With the temporary file unreadable, only reads that need it fail.
        fault.failRead(0, "SPL");
        // The extra byte keeps the buffer non-empty for the case that reads no records.
        std::vector<unsigned char> out(std::size_t{c.count} * kRecord + 1);
        EXPECT_EQ(spoolRead(store, c.first, out.data(), c.count), c.needsFile ? 0 : 1);
        disarmIoFaults();
    }
}

TEST_F(SpoolTest, ReadsOutsideTheStoreFail) {
    appendRecords(store, 0, 3);
    unsigned char out[kRecord * 2];
    // With three records stored, 2 + 2 passes the end, a start of 4 is refused even for no
    // records, and 0xFFFFFFFF + 2 would wrap to 1 in 32 bits. A start of 3 with no records is just
    // at the end and succeeds.
    EXPECT_EQ(spoolRead(store, 2, out, 2), 0);
    EXPECT_EQ(spoolRead(store, 4, out, 0), 0);
    EXPECT_EQ(spoolRead(store, 0xFFFFFFFFu, out, 2), 0);
    EXPECT_EQ(spoolRead(store, 3, out, 0), 1);
}

TEST_F(SpoolTest, WriteOutCopiesAllRecordsInOrderAndCanRepeat) {
    testsupport::ScratchDir dir;
    OsFile data;
    ASSERT_EQ(data.open(dir.file("spool-out").c_str(), false), 1);
    const std::vector<unsigned char> prefix(100, 0x5A);
    ASSERT_EQ(data.write(prefix.data(), prefix.size()), 1);

    EXPECT_EQ(spoolWriteTo(store, data), 1) << "an empty store writes nothing";
    EXPECT_EQ(data.fileSize(), 100);

    appendRecords(store, 0, 25);
    // Two write-outs land one behind the other: 100 + 2 * 25 * 64 = 3300 bytes.
    ASSERT_EQ(spoolWriteTo(store, data), 1);
    ASSERT_EQ(spoolWriteTo(store, data), 1);
    data.close();

    std::vector<unsigned char> expected = prefix;
    for (int twice = 0; twice < 2; ++twice) {
        auto all = records(0, 25);
        expected.insert(expected.end(), all.begin(), all.end());
    }
    EXPECT_EQ(testsupport::readFileBytes(dir.file("spool-out")), expected);
    EXPECT_EQ(spoolCount(store), 25u);
}

TEST_F(SpoolTest, FailedWriteOutCutsTheDataFileBack) {
    testsupport::ScratchDir dir;
    appendRecords(store, 0, 25);
    struct Case {
        const char* name;
        bool failRead;
        // Counts the writes let through before the failing one. Two carry the 20 spilled records,
        // so the third is the one with the five cached records.
        std::uint32_t writesToPass;
    };
    const Case cases[] = {{"first chunk written short", false, 0},
                          {"cached records not written", false, 2},
                          {"spilled records unreadable", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OsFile data;
        // The same name is opened again in each case, and the size of 6 below holds only because
        // the file starts empty.
        ASSERT_EQ(data.open(dir.file("spool-out").c_str(), false), 1);
        ASSERT_EQ(data.write("header", 6), 1);
        if (c.failRead) {
            fault.failRead(0, "SPL");
        } else {
            fault.failWrite(c.writesToPass, 100, true, "spool-out");
        }
        EXPECT_EQ(spoolWriteTo(store, data), 0);
        disarmIoFaults();
        EXPECT_EQ(data.fileSize(), 6);
        EXPECT_EQ(readBack(store, 0, 25), records(0, 25));
    }
}

TEST_F(SpoolTest, FailedSpillKeepsWholeRecordsAndLosesNothing) {
    appendRecords(store, 0, 10);
    // The spill of records 0..9 stops after 130 of 640 bytes: records 0 and 1 reach the file.
    fault.failWrite(0, 130, false, "SPL");
    EXPECT_EQ(spoolAppend(store, record(99).data()), 0);
    EXPECT_EQ(store.spilled, 2u);
    EXPECT_EQ(store.cached, 8u);
    // 130 bytes are two records of 64 and 2 bytes of the third; the odd bytes are cut off so that
    // the next spill continues on a record boundary.
    EXPECT_EQ(store.spool.fileSize(), 2 * kRecord);
    EXPECT_EQ(readBack(store, 0, 10), records(0, 10));

    // The disk has room again: the store goes on, and the write-out holds every record once.
    appendRecords(store, 10, 15);
    // In the appends above, records 10 and 11 fill the two free slots, 12 spills 2 to 11 and 22
    // spills 12 to 21. The fault covers one write, so it need not be disarmed first.
    EXPECT_EQ(spoolCount(store), 25u);
    EXPECT_EQ(readBack(store, 0, 25), records(0, 25));
    testsupport::ScratchDir dir;
    OsFile data;
    ASSERT_EQ(data.open(dir.file("spool-out").c_str(), false), 1);
    ASSERT_EQ(spoolWriteTo(store, data), 1);
    data.close();
    EXPECT_EQ(testsupport::readFileBytes(dir.file("spool-out")), records(0, 25));
}

TEST_F(SpoolTest, ReleaseEmptiesTheStore) {
    // Twelve records force one spill, so there is an open temporary file to release.
    appendRecords(store, 0, 12);
    spoolRelease(store);
    EXPECT_EQ(spoolCount(store), 0u);
    EXPECT_FALSE(store.spool.isOpen());
    EXPECT_EQ(spoolAppend(store, record(0).data()), 0);
}

TEST(WaveformStoreTest, WritesItsSweepsAtTheEndOfTheDataFile) {
    testsupport::ScratchDir dir;
    OsFile data;
    ASSERT_EQ(data.open(dir.file("spool-out").c_str(), false), 1);
    ASSERT_EQ(data.write("abc", 3), 1);
    WaveformStore store;
    ASSERT_EQ(waveformStoreCreate(store), 1);
    EXPECT_EQ(waveformStoreWriteTo(store, data), 1);
    EXPECT_EQ(data.fileSize(), 3) << "no sweeps, nothing written";

    const unsigned char sweeps[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(store.file.write(sweeps, sizeof sweeps), 1);
    // 2 sweeps of 3 samples at 2 bytes each make the 12 bytes written above.
    store.sweepCount = 2;
    store.samplesPerSweep = 3;
    ASSERT_EQ(waveformStoreWriteTo(store, data), 1);
    data.close();
    std::vector<unsigned char> expected = {'a', 'b', 'c'};
    expected.insert(expected.end(), sweeps, sweeps + 12);
    EXPECT_EQ(testsupport::readFileBytes(dir.file("spool-out")), expected);
}

}  // namespace
