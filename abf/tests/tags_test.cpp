/*
 * Checks reading and adding tags through abfReadTags and abfAddTag, with files in a scratch
 * directory. The reading tests build an input, open it with openRaw and in places change the
 * header in memory, so that one file can stand for several conditions. The writing tests follow
 * tags from memory through a spill store into the finished section. Failures are judged by the
 * return value and the error code, and in places by the lastError kept for the file, which can
 * name a more exact cause than the caller gets.
 */
#include <gtest/gtest.h>

#include <vector>

#include "abf/io_faults.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/byte_image.h"
#include "write_test_support.h"

namespace {

using namespace writetest;
using testsupport::AbfFixture;

struct TagsTest : FileTest {
    // Armed just by the full-disk test at the end; the other tests run without a fault.
    ScopedIoFault fault;
};

TEST_F(TagsTest, ReadsRangesOfAnAbfTagSection) {
    std::string path = dir.file("three.abf");
    AbfFixture()
        .tags({{100, "first", 1, 0}, {200, "second", 1, 0}, {300, "third", 2, 0}})
        .writeTo(path);
    AbfHeader header;
    int number = openRaw(path, &header);
    ASSERT_GE(number, 0);
    struct Case {
        std::uint32_t first, count;
        AbfErrorCode error;  // 0: success
    };
    // The section holds three tags, so a range is good while first + count is at most 3, and an
    // empty range at 0 succeeds. In the last case 0xFFFFFFFF + 2 wraps to 1 in 32 bits, which a
    // plain sum check would let through.
    const Case cases[] = {{2, 1, 0},
                          {0, 3, 0},
                          {0, 0, 0},
                          {3, 1, kAbfTagReadError},
                          {1, 3, kAbfTagReadError},
                          {0xFFFFFFFFu, 2, kAbfTagReadError}};
    const AbfTag expected[] = {makeTag(100, "first"), makeTag(200, "second"),
                               makeTag(300, "third", 2)};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "+" << c.count);
        // One record more than the section holds, each with a marker, so that a write past count
        // or during a failed call shows up.
        std::vector<AbfTag> out(4, makeTag(-5, "untouched"));
        AbfErrorCode error = 0;
        EXPECT_EQ(abfReadTags(number, &header, c.first, out.data(), c.count, &error),
                  c.error == 0 ? 1 : 0);
        EXPECT_EQ(error, c.error);
        for (std::uint32_t i = 0; i < 4; ++i) {
            // For {2, 1}, out[0] must be the third tag and out[1] to out[3] keep the marker; after
            // a failure all four keep it.
            bool copied = c.error == 0 && i < c.count;
            EXPECT_TRUE(sameTag(out[i], copied ? expected[c.first + i] : makeTag(-5, "untouched")))
                << i;
        }
    }
}

TEST_F(TagsTest, MissingOrUnreadableSectionsFail) {
    std::string path = dir.file("none.abf");
    AbfFixture().writeTo(path);
    AbfHeader header;
    int number = openRaw(path, &header);
    ASSERT_GE(number, 0);
    AbfTag tag;
    AbfErrorCode error = 0;
    // Even a request for no tags fails here, while the same empty range succeeds on a file that
    // has a section.
    EXPECT_EQ(abfReadTags(number, &header, 0, &tag, 0, &error), 0);
    EXPECT_EQ(error, kAbfNoTags);

    // A tag section said to lie beyond the end of the file.
    header.tagSectionBlock = 4000;
    // With a total of 2 the range 0 + 1 is valid, so the failure has to come from the read itself.
    header.tagTotal = 2;
    EXPECT_EQ(abfReadTags(number, &header, 0, &tag, 1, &error), 0);
    EXPECT_EQ(error, kAbfTagReadError);
    // The caller is told that tags could not be read; the file's own record keeps the underlying
    // read error.
    EXPECT_EQ(fileOf(number)->lastError, kAbfReadError);

    // File numbers end below kMaxOpenFiles, so this is the first one out of range.
    EXPECT_EQ(abfReadTags(kMaxOpenFiles, &header, 0, &tag, 1, &error), 0);
    EXPECT_EQ(error, kAbfBadFileIndex);
}

TEST_F(TagsTest, FilesBeforeVersion1Point3HaveNoComments) {
    // 1.3 is the boundary itself and must already keep its comments.
    for (float version : {1.2f, 1.3f}) {
        SCOPED_TRACE(version);
        std::string path = dir.file("old.abf");
        AbfFixture()
            .layout(testsupport::HeaderLayout::Old)
            .fileVersion(version)
            .tags({{100, "gone", 3, 0}, {250, "gone too", 1, 0}})
            .writeTo(path);
        AbfHeader header;
        int number = openRaw(path, &header);
        ASSERT_GE(number, 0);
        AbfTag out[2];
        ASSERT_EQ(abfReadTags(number, &header, 0, out, 2, nullptr), 1);
        // Both sides are floats, so 1.3f is not below 1.3f. Against the double 1.3 it would be, as
        // 1.3f is about 1.29999995, and the second pass would wrongly expect blanks.
        bool blank = version < 1.3f;
        // An old tag keeps its time but comes back with an empty comment and type 0, whatever the
        // file stores there.
        EXPECT_TRUE(sameTag(out[0], blank ? makeTag(100, "", 0) : makeTag(100, "gone", 3)));
        EXPECT_TRUE(sameTag(out[1], blank ? makeTag(250, "", 0) : makeTag(250, "gone too", 1)));
        // The next pass writes its fixture to the same path, so this file is closed first.
        abfCloseFile(number);
    }
}

TEST_F(TagsTest, OlderKindsStoreTimesOnly) {
    // A 4-byte value, then one i32 time per tag; negative times leave the caller's record alone.
    testsupport::ByteImage image(kBlockSize);
    // The section starts at block 1 with the value 77; time i follows at 4 + 4 * i, so time 2 (30)
    // is 12 bytes into the section.
    image.putI32(kBlockSize, 77);
    const std::int32_t times[] = {10, -1, 30, 40};
    for (std::size_t i = 0; i < 4; ++i) image.putI32(kBlockSize + 4 + i * 4, times[i]);
    std::string path = dir.file("older.dat");
    testsupport::writeFileBytes(path, image);
    AbfHeader header;
    int number = openRaw(path, &header);
    ASSERT_GE(number, 0);
    // The image has no header contents, so the fields that steer tag reading are set by hand after
    // opening.
    header.fileType = 2;
    header.fileVersion = 1.65f;
    header.tagSectionBlock = 1;
    header.tagTotal = 4;

    AbfTag out[3] = {makeTag(-9, "a"), makeTag(-9, "b"), makeTag(-9, "c")};
    ASSERT_EQ(abfReadTags(number, &header, 0, out, 3, nullptr), 1);
    EXPECT_TRUE(sameTag(out[0], makeTag(10, "", 0)));
    EXPECT_TRUE(sameTag(out[1], makeTag(-9, "b")));
    EXPECT_TRUE(sameTag(out[2], makeTag(30, "", 0)));

    AbfErrorCode error = 0;
    // 3 + 2 is beyond the total of 4, so the range is refused.
    EXPECT_EQ(abfReadTags(number, &header, 3, out, 2, &error), 0);
    EXPECT_EQ(error, kAbfTagReadError);
    header.tagTotal = 9;  // more times than the file holds
    // Now 3 + 3 fits the claimed total of 9, but just the time at index 3 exists, so the read runs
    // off the end of the file.
    EXPECT_EQ(abfReadTags(number, &header, 3, out, 3, &error), 0);
    EXPECT_EQ(error, kAbfTagReadError);
}

TEST_F(TagsTest, TwentyFiveTagsWhileWritingThenInTheSection) {
    std::string path = dir.file("out.abf");
    AbfHeader header = newHeader(ModeEpisodic);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting(path.c_str(), &number, 0, &header, nullptr), 1);
    std::vector<AbfTag> tags;
    for (int i = 0; i < 25; ++i) {
        tags.push_back(makeTag(i * 1000, "tag " + std::to_string(i)));
        ASSERT_EQ(abfAddTag(number, &header, &tags.back(), nullptr), 1);
        EXPECT_EQ(header.tagTotal, i + 1);
    }
    // Twenty tags have left memory and five are still held, so reads before the commit must join
    // both places.
    EXPECT_EQ(fileOf(number)->tags.spilled, 20u);

    // Run before and after the commit with the same expectations. A failing ASSERT inside leaves
    // the lambda, not the test.
    auto readsBack = [&](const char* when) {
        SCOPED_TRACE(when);
        // Before the commit, tags 0 and 12 come from the spilled part and tag 24 from memory.
        for (std::uint32_t i : {0u, 12u, 24u}) {
            AbfTag out;
            ASSERT_EQ(abfReadTags(number, &header, i, &out, 1, nullptr), 1);
            EXPECT_TRUE(sameTag(out, tags[i])) << i;
        }
        std::vector<AbfTag> span(16);
        // Tags 8 to 23 cross the border at 20 between spilled and held tags.
        ASSERT_EQ(abfReadTags(number, &header, 8, span.data(), 16, nullptr), 1);
        for (std::uint32_t i = 0; i < 16; ++i) EXPECT_TRUE(sameTag(span[i], tags[8 + i])) << i;
        AbfErrorCode error = 0;
        EXPECT_EQ(abfReadTags(number, &header, 24, span.data(), 2, &error), 0);
        EXPECT_EQ(error, kAbfTagReadError);
    };
    readsBack("before the commit");
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    readsBack("after the commit");
    ASSERT_EQ(abfCloseFile(number), 1);

    EXPECT_EQ(header.tagTotal, 25);
    EXPECT_EQ(header.tagSectionBlock, 12) << "no samples: the section follows the header";
    auto bytes = testsupport::readFileBytes(path);
    // The section is not padded to a block: the file ends right after the 25th record.
    ASSERT_EQ(bytes.size(), 12u * kBlockSize + 25 * sizeof(AbfTag));
    EXPECT_EQ(std::memcmp(bytes.data() + 12 * kBlockSize, tags.data(), 25 * sizeof(AbfTag)), 0);
}

TEST_F(TagsTest, AddingFailsOnReadOnlyFilesAndFullDisks) {
    AbfTag tag = makeTag(1, "x");
    AbfErrorCode error = 0;
    std::string source = dir.file("source.abf");
    AbfFixture().writeTo(source);
    AbfHeader header;
    int reading = openRaw(source, &header);
    EXPECT_EQ(abfAddTag(reading, &header, &tag, &error), 0);
    EXPECT_EQ(error, kAbfReadOnly);

    AbfHeader written = newHeader(ModeEpisodic);
    // A file opened with NoSweeps counts as read-only for tags, even though it was opened for
    // writing.
    int headerOnly = -1;
    ASSERT_EQ(
        abfOpenForWriting(dir.file("h.abf").c_str(), &headerOnly, NoSweeps, &written, nullptr), 1);
    EXPECT_EQ(abfAddTag(headerOnly, &written, &tag, &error), 0);
    EXPECT_EQ(error, kAbfReadOnly);

    EXPECT_EQ(abfAddTag(-1, &written, &tag, &error), 0);
    EXPECT_EQ(error, kAbfBadFileIndex);

    int number = -1;
    ASSERT_EQ(abfOpenForWriting(dir.file("w.abf").c_str(), &number, 0, &written, nullptr), 1);
    // Ten tags are accepted without touching the failing store; the eleventh makes them spill, and
    // that write fails.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(abfAddTag(number, &written, &tag, nullptr), 1);
    fault.failWrite(0, 0, true, "SPL");
    EXPECT_EQ(abfAddTag(number, &written, &tag, &error), 0);
    EXPECT_EQ(error, kAbfDiskFull);
    EXPECT_EQ(fileOf(number)->lastError, kAbfDiskFull);
    // The refused tag is not counted, so the header still agrees with the tags accepted.
    EXPECT_EQ(written.tagTotal, 10);
}

}  // namespace
