/*
 * Builds small recordings in memory and reads single bytes, numbers and texts back at known
 * offsets, so a change in how the fixture lays out a file fails here and not in tests that rely on
 * it. ByteImage is checked first because the other layouts are read through it. The last test goes
 * through the disk and a scratch directory.
 */
#include "testsupport/abf_fixture.h"

#include <gtest/gtest.h>

#include "testsupport/scratch.h"

namespace testsupport {
namespace {

TEST(ByteImage, WritesLittleEndianAndGrows) {
    ByteImage image;
    image.putI32(4, -2);
    image.putF32(8, 1.5f);
    image.putText(12, 4, "ab");
    ASSERT_EQ(image.size(), 16u);
    EXPECT_EQ(image.data()[4], 0xFE);
    EXPECT_EQ(image.data()[7], 0xFF);
    // 1.5 is 1.1 in binary: biased exponent 127 and the top fraction bit set give 0x3FC00000.
    EXPECT_EQ(image.u32(8), 0x3FC00000u);
    EXPECT_EQ(image.text(12, 4), "ab  ");
}

TEST(AbfFixture, ExtendedLayoutPlacesSectionsOnBlocks) {
    ByteImage file = AbfFixture()
                         .mode(2)
                         .channels(2)
                         .samplesPerSweep(100)
                         .synch({{0, 100}, {500, 60}})
                         .tags({{7, "note"}})
                         .build();
    EXPECT_EQ(file.text(0, 4), "ABF ");
    EXPECT_FLOAT_EQ(file.f32(field::kFileVersion), 1.65f);
    EXPECT_EQ(file.i32(field::kHeaderSize), 6144);
    EXPECT_EQ(file.i32(field::kDataSectionBlock), 12);
    // The count follows the synch lengths, 100 + 60 = 160, not samplesPerSweep.
    EXPECT_EQ(file.i32(field::kAcquiredSamples), 160);
    EXPECT_EQ(file.i16(6144), rampSample(0));
    EXPECT_EQ(file.i16(6144 + 2 * 159), rampSample(159));
    const std::size_t synchAt = 6144 + 512;  // 320 data bytes, padded
    EXPECT_EQ(file.i32(field::kSynchArrayBlock), static_cast<std::int32_t>(synchAt / 512));
    EXPECT_EQ(file.i32(field::kSynchArrayTotal), 2);
    // An entry is 8 bytes, start then length, so the second one begins at synchAt + 8.
    EXPECT_EQ(file.i32(synchAt + 8), 500);
    EXPECT_EQ(file.i32(synchAt + 12), 60);
    const std::size_t tagAt = synchAt + 512;
    EXPECT_EQ(file.i32(field::kTagSectionBlock), static_cast<std::int32_t>(tagAt / 512));
    EXPECT_EQ(file.i32(tagAt), 7);
    EXPECT_EQ(file.text(tagAt + 4, 56), std::string("note") + std::string(52, ' '));
    EXPECT_EQ(file.i16(tagAt + 60), 1);
    // The tag takes 64 bytes (4 time, 56 text, then the rest) and, as the last section, is not
    // padded to a block.
    EXPECT_EQ(file.size(), tagAt + 64);
}

TEST(AbfFixture, OldLayoutFloatDataAndPatchesLast) {
    ByteImage file = AbfFixture()
                         .layout(HeaderLayout::Old)
                         .floatData()
                         .sweeps(2)
                         .samplesPerSweep(4)
                         .patchI32(field::kAcquiredSamples, 99)
                         .build();
    EXPECT_EQ(file.i32(field::kHeaderSize), 2048);
    EXPECT_FLOAT_EQ(file.f32(field::kHeaderVersion), 1.5f);
    EXPECT_EQ(file.i32(field::kDataSectionBlock), 4);
    EXPECT_EQ(file.i16(field::kDataFormat), 1);
    // Two sweeps of four samples would give 8; the patch wins, yet the data written stays at 8
    // floats.
    EXPECT_EQ(file.i32(field::kAcquiredSamples), 99);
    EXPECT_FLOAT_EQ(file.f32(2048 + 4 * 7), rampFloatSample(7));
    EXPECT_EQ(file.size(), 2048u + 8 * 4);
}

TEST(ScratchDir, IsInvisibleToRegularFileListingAndRemoved) {
    std::string path;
    {
        ScratchDir dir;
        path = dir.path();
        AbfFixture().writeTo(dir.file("a.abf"));
        EXPECT_EQ(readFileBytes(dir.file("a.abf")).size(), 6144u + 1024);
        // With start position 0, rfind matches just at the beginning of the name, so this is a
        // prefix test.
        for (const std::string& name : regularFilesIn(tempDirectory()))
            EXPECT_EQ(name.rfind("fixtures.", 0), std::string::npos);
    }
    EXPECT_TRUE(regularFilesIn(path).empty());
}

}  // namespace
}  // namespace testsupport
