/*
 * Exercises the table that links file numbers to open files: allocation takes the lowest free
 * number, closing frees it for reuse, and lookup turns it back into the file or fails with
 * kAbfBadFileIndex. The table outlives a single test, so the fixture empties it after each one,
 * and the exact numbers expected here depend on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "abf_file.h"

namespace {

// Releases whatever a test left open, so tests stay independent of each other.
struct FileTableTest : ::testing::Test {
    void TearDown() override {
        // Goes over numbers that were never allocated too, so releaseFile has to accept a free
        // one.
        for (int n = 0; n < kMaxOpenFiles; ++n) releaseFile(n);
    }
};

TEST_F(FileTableTest, SixtyFourFilesThenTooMany) {
    for (int expected = 0; expected < kMaxOpenFiles; ++expected) {
        AbfFile* file = nullptr;
        int number = -7;
        ASSERT_EQ(allocateFile(&file, &number, nullptr), 1);
        EXPECT_EQ(number, expected);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->bufferedSweep, -1);
        EXPECT_EQ(file->lastError, 0);
    }
    AbfFile* file = nullptr;
    // -7 is never a valid number, so finding it unchanged below shows that a failed allocation
    // leaves its outputs alone.
    int number = -7;
    AbfErrorCode error = 0;
    EXPECT_EQ(allocateFile(&file, &number, &error), 0);
    EXPECT_EQ(error, kAbfTooManyFiles);
    EXPECT_EQ(number, -7);
    EXPECT_EQ(file, nullptr);
}

TEST_F(FileTableTest, LowestFreeNumberIsReused) {
    for (int i = 0; i < 8; ++i) ASSERT_EQ(allocateFile(nullptr, nullptr, nullptr), 1);
    // Closed in the order 5, 2 but handed out again as 2, 5: the lowest number wins, not the
    // latest closed. With 0 to 7 taken again, the next is 8.
    ASSERT_EQ(abfCloseFile(5, nullptr), 1);
    ASSERT_EQ(abfCloseFile(2, nullptr), 1);
    int number = -1;
    ASSERT_EQ(allocateFile(nullptr, &number, nullptr), 1);
    EXPECT_EQ(number, 2);
    ASSERT_EQ(allocateFile(nullptr, &number, nullptr), 1);
    EXPECT_EQ(number, 5);
    ASSERT_EQ(allocateFile(nullptr, &number, nullptr), 1);
    EXPECT_EQ(number, 8);
}

TEST_F(FileTableTest, BadNumbersFailWith1002) {
    int open = -1;
    ASSERT_EQ(allocateFile(nullptr, &open, nullptr), 1);
    ASSERT_EQ(abfCloseFile(open, nullptr), 1);
    // Out of range on both sides, then two numbers in range that aren't open: one already closed
    // and one never allocated here.
    for (int number : {-1, 64, 1000, open, 3}) {
        SCOPED_TRACE(number);
        AbfErrorCode error = 0;
        EXPECT_EQ(abfCloseFile(number, &error), 0);
        EXPECT_EQ(error, kAbfBadFileIndex);
        AbfFile* file = nullptr;
        error = 0;
        EXPECT_EQ(lookupFile(number, &file, &error), 0);
        EXPECT_EQ(error, kAbfBadFileIndex);
        EXPECT_EQ(file, nullptr);
    }
    EXPECT_EQ(abfCloseFile(-1), 0);  // no error out-parameter: nothing stored, no crash
}

TEST_F(FileTableTest, LookupYieldsTheAllocatedFile) {
    AbfFile* created = nullptr;
    int number = -1;
    ASSERT_EQ(allocateFile(&created, &number, nullptr), 1);
    AbfFile* found = nullptr;
    AbfErrorCode error = 0;
    EXPECT_EQ(lookupFile(number, &found, &error), 1);
    EXPECT_EQ(found, created);
    EXPECT_EQ(error, 0);  // success stores nothing
}

}  // namespace
