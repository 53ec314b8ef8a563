// What is written reads back identically through the read path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "write_test_support.h"

namespace {

using namespace writetest;

// Counts the samples of all channels together, so 600 samples on three channels are 200 per
// channel.
struct Sweep {
    std::uint32_t start;
    std::uint32_t samples;
};

struct Case {
    const char* name;
    std::int16_t mode;
    std::int16_t dataFormat;
    int channels;
    std::int32_t samplesPerSweep;
    std::vector<Sweep> sweeps;
    // Sweeps as the reader should see them (continuous files come back as pseudo-sweeps).
    std::vector<Sweep> expectedSweeps;
};

// Sample i of the whole recording, as bytes of the file's sample type.
void putSample(std::vector<unsigned char>& bytes, std::size_t i, std::int16_t dataFormat) {
    if (dataFormat == 0) {
        // The product is unsigned and wraps below zero, and the cast keeps the low 16 bits: sample
        // 0 gives -3000, and sample 11999 gives 80993, stored as 15457. Since 7 is odd, no value
        // repeats within 65536 samples, so shifted data cannot pass.
        auto v = static_cast<std::int16_t>(i * 7 - 3000);
        bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(&v),
                     reinterpret_cast<unsigned char*>(&v) + 2);
    } else {
        // Steps of 0.25 are exact in a float at these sizes, so sample 400 is exactly 0 and
        // neighbours differ.
        float v = static_cast<float>(i) * 0.25f - 100.0f;
        bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(&v),
                     reinterpret_cast<unsigned char*>(&v) + 4);
    }
}

// FileTest is already a Test, so only the parameter interface is added; TestWithParam would bring
// in a second Test base.
struct RoundTripTest : FileTest, ::testing::WithParamInterface<Case> {};

TEST_P(RoundTripTest, ReadsBackWhatWasWritten) {
    const Case& c = GetParam();
    std::string path = dir.file("round.abf");
    AbfHeader header = newHeader(c.mode, c.dataFormat, c.channels, c.samplesPerSweep);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting(path.c_str(), &number, 0, &header, nullptr), 1);

    std::vector<unsigned char> all;
    for (const Sweep& sweep : c.sweeps) {
        // Numbers the samples on from the earlier sweeps, so a sweep returned in the wrong place
        // differs in content and not just in its start.
        std::size_t first = all.size() / sampleSize(header);
        std::vector<unsigned char> bytes;
        for (std::size_t i = 0; i < sweep.samples; ++i) putSample(bytes, first + i, c.dataFormat);
        ASSERT_EQ(
            abfAppendSweep(number, &header, 0, bytes.data(), sweep.start, sweep.samples, nullptr),
            1);
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    std::vector<AbfTag> tags;
    for (int t = 0; t < 12; ++t) {
        tags.push_back(makeTag(t * 300, "note " + std::to_string(t)));
        ASSERT_EQ(abfAddTag(number, &header, &tags.back(), nullptr), 1);
    }
    // Until this call the header on disk still has the zero counts written by the open.
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    ASSERT_EQ(abfCloseFile(number), 1);

    AbfHeader read{};
    std::uint32_t maxSamples = 0;
    std::uint32_t sweepCount = 0;
    AbfErrorCode error = 0;
    ASSERT_EQ(abfOpenForReading(path.c_str(), &number, 0, &read, &maxSamples, &sweepCount, &error),
              1)
        << error;
    EXPECT_EQ(read.dataFormat, c.dataFormat);
    EXPECT_EQ(read.channelCount, c.channels);
    EXPECT_EQ(read.tagTotal, 12);
    ASSERT_EQ(sweepCount, c.expectedSweeps.size());

    const std::size_t size = sampleSize(read);
    // Sized from the header the open filled in, not from the case: continuous files written with
    // 1024 come back in pieces of up to 8192 samples.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(read.samplesPerSweep) * size);
    std::size_t at = 0;
    for (std::uint32_t s = 1; s <= sweepCount; ++s) {
        SCOPED_TRACE(s);
        std::uint32_t samples = 0;
        std::uint32_t start = 0;
        ASSERT_EQ(abfReadSweep(number, &read, s, buffer.data(), &samples, nullptr), 1);
        ASSERT_EQ(abfSweepStart(number, &read, s, &start, nullptr), 1);
        EXPECT_EQ(samples, c.expectedSweeps[s - 1].samples);
        EXPECT_EQ(start, c.expectedSweeps[s - 1].start);
        // Fatal, because the comparison below would otherwise read beyond the end of the written
        // bytes.
        ASSERT_LE(at + samples * size, all.size());
        EXPECT_EQ(std::memcmp(buffer.data(), all.data() + at, samples * size), 0);
        at += samples * size;
    }
    // Catches samples lost at the end: 8192 + 3808 must use up all 12000 samples of the continuous
    // two-channel case.
    EXPECT_EQ(at, all.size());

    std::vector<AbfTag> back(12);
    ASSERT_EQ(abfReadTags(number, &read, 0, back.data(), 12, nullptr), 1);
    for (int t = 0; t < 12; ++t) EXPECT_TRUE(sameTag(back[t], tags[t])) << t;
    abfCloseFile(number);
}

// A continuous sweep that starts where the last one ended leaves no gap: 3000 + 3000 = 6000, while
// 50000 lies beyond that. The second piece of the later run starts at 50000 + 8192 = 58192 and
// holds the remaining 808.
const Case kCases[] = {
    {"episodic_int16_one_channel",
     ModeEpisodic,
     0,
     1,
     1000,
     {{0, 1000}, {20000, 1000}, {40000, 1000}},
     {{0, 1000}, {20000, 1000}, {40000, 1000}}},
    {"episodic_float_three_channels",
     ModeEpisodic,
     1,
     3,
     600,
     {{0, 600}, {9000, 600}},
     {{0, 600}, {9000, 600}}},
    // Continuous without gaps: one recording, cut by the reader into pseudo-sweeps of 8192 / 2
    // samples per channel.
    {"continuous_int16_two_channels",
     ModeContinuous,
     0,
     2,
     1024,
     {{0, 5000}, {5000, 5000}, {10000, 2000}},
     {{0, 8192}, {8192, 3808}}},
    // Continuous with a gap: two runs, each cut into pieces of at most 8192 samples.
    {"continuous_float_one_channel_gap",
     ModeContinuous,
     1,
     1,
     1024,
     {{0, 3000}, {3000, 3000}, {50000, 9000}},
     {{0, 6000}, {50000, 8192}, {58192, 808}}},
    {"fixed_events_int16_two_channels",
     ModeFixedEvents,
     0,
     2,
     400,
     {{100, 400}, {5000, 400}, {7000, 400}},
     {{100, 400}, {5000, 400}, {7000, 400}}},
};

// The case name becomes the test's suffix, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Matrix, RoundTripTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
