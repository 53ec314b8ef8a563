// Files of the older layouts opened through the library and read back sweep by sweep.

#include <gtest/gtest.h>

#include "old_files.h"

namespace {

using testsupport::OldFloats;
using testsupport::OldLayout;
using testsupport::OldLayoutFile;

constexpr std::size_t kBlock = 512;
constexpr std::size_t kSweep = 1024;  // samples of all channels

// The step of 3000 exceeds the sweep length, so no value occurs in two sweeps and a misplaced read
// shows. With four sweeps the largest value is 3 * 3000 + 1023 = 10023, well inside 16 bits.
std::int16_t sample(std::size_t sweep, std::size_t i) {
    return static_cast<std::int16_t>(sweep * 3000 + i);
}

// Writes the sweeps back to back from byte offset `at`, with the channels interleaved as one run
// of samples.
void putSweeps(OldLayoutFile& f, std::size_t at, std::size_t sweeps) {
    for (std::size_t s = 0; s < sweeps; ++s)
        for (std::size_t i = 0; i < kSweep; ++i)
            f.image().putI16(at + 2 * (s * kSweep + i), sample(s, i));
}

void expectSweeps(const OldOpened& r, std::size_t count) {
    // The sizes are asserted before indexing. A failed assertion leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(r.sweeps.size(), count);
    for (std::size_t s = 0; s < count; ++s) {
        SCOPED_TRACE(s + 1);
        ASSERT_EQ(r.sweeps[s].size(), kSweep);
        for (std::size_t i = 0; i < kSweep; ++i) ASSERT_EQ(r.sweeps[s][i], sample(s, i)) << i;
    }
}

// The scratch directory lives until the return, by which time openAndReadAll has copied the sweeps
// and closed the file.
OldOpened openFile(const OldLayoutFile& f, std::uint32_t maxSamples = 0) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("old.dat");
    f.save(path);
    return openAndReadAll(path, maxSamples);
}

TEST(OldOpen, EventFilesReadThroughTheirSweepTable) {
    // The versions cover the table before the data (1.3 and 4.9), the data before the table (5.0),
    // and the sweep length counted in blocks (5.1).
    for (float version : {1.3f, 4.9f, 5.0f, 5.1f}) {
        for (OldFloats floats : {OldFloats::FloatsIeee, OldFloats::FloatsMbf}) {
            SCOPED_TRACE(testing::Message()
                         << version << (floats == OldFloats::FloatsMbf ? " MBF" : " IEEE"));
            OldLayoutFile f(OldLayout::LayoutRecording, version, floats);
            f.param(1, 2).param(2, kSweep).param(3, 3).param(4, 100);
            // Two blocks of 512 samples from 5.1 on, or the plain sample count before; both give
            // kSweep.
            f.param(11, version >= 5.0999f ? 2.0f : static_cast<float>(kSweep));
            // Before 5.0 the sweep table comes first and the data follow; later the reverse.
            const std::size_t table = version >= 5.0f ? 14 * kBlock : 2 * kBlock;
            putSweeps(f, version >= 5.0f ? 2 * kBlock : 3 * kBlock, 3);
            const std::int16_t pairs[] = {1, 0, 2, 0, 1, 0};  // sweep 2 begins one sweep later
            for (std::size_t k = 0; k < std::size(pairs); ++k)
                f.image().putI16(table + 2 * k, pairs[k]);
            f.image().resize(16 * kBlock);

            testsupport::ScratchDir dir;
            const std::string path = dir.file("events.dat");
            f.save(path);
            const OldOpened r = openAndReadAll(path);
            ASSERT_TRUE(r.ok) << r.code;
            EXPECT_EQ(r.sweepCount, 3u);
            EXPECT_EQ(r.header.operationMode, ModeVariableEvents);
            EXPECT_EQ(r.header.fileType, 2);
            // The limit is per channel, while kSweep counts the samples of both channels.
            EXPECT_EQ(r.maxSamples, kSweep / 2);
            expectSweeps(r, 3);

            // openAndReadAll has closed its file, so the start times need a second opening; the
            // null pointers decline the sample limit and the sweep count.
            int number = -1;
            AbfHeader h;
            ASSERT_TRUE(abfOpenForReading(path.c_str(), &number, 0, &h, nullptr, nullptr));
            // Each table distance is multiplied by the sweep length and added to the previous
            // start: 0, then 0 + 2 * 1024 = 2048, then 2048 + 1024 = 3072. The gap exists in time
            // only, since the sweeps lie next to each other in the file.
            const std::uint32_t starts[] = {0, 2048, 3072};
            for (std::uint32_t s = 1; s <= 3; ++s) {
                std::uint32_t start = 0;
                ASSERT_TRUE(abfSweepStart(number, &h, s, &start));
                EXPECT_EQ(start, starts[s - 1]);
            }
            abfCloseFile(number);
        }
    }
}

TEST(OldOpen, GapFreeFilesReadAsPseudoSweeps) {
    struct Case {
        float version;
        std::size_t dataAt;  // before 5.0 after room for 4 bytes per sweep-length chunk
    };
    // Four chunks need 16 bytes, which round up to one block and move the data of a 4.9 file from
    // block 2 to block 3.
    for (const Case& c : {Case{4.9f, 3 * kBlock}, Case{5.0f, 2 * kBlock}, Case{5.2f, 2 * kBlock}}) {
        SCOPED_TRACE(c.version);
        OldLayoutFile f(OldLayout::LayoutRecording, c.version, OldFloats::FloatsMbf);
        f.param(1, 2).param(2, kSweep).param(3, 4).param(4, 100).param(14, 1);
        f.param(11, c.version >= 5.0999f ? 2.0f : static_cast<float>(kSweep));
        putSweeps(f, c.dataAt, 4);
        // 4096 samples split into pieces of 1536, 1536 and 1024, so the last pseudo-sweep is
        // shorter than the others.
        const OldOpened r = openFile(f, 768);  // per channel: pieces of 1536 samples
        ASSERT_TRUE(r.ok) << r.code;
        EXPECT_EQ(r.header.operationMode, ModeContinuous);
        ASSERT_EQ(r.sweepCount, 3u);
        EXPECT_EQ(r.sweeps[2].size(), 4096u - 2 * 1536u);
        // The pieces cross the boundaries of the 1024-sample chunks written above, so they are
        // joined before comparing. Index 1536, the start of the second piece, is chunk 1 at
        // position 512, with the value 3512.
        std::vector<std::int16_t> all;
        for (const auto& s : r.sweeps) all.insert(all.end(), s.begin(), s.end());
        ASSERT_EQ(all.size(), 4 * kSweep);
        for (std::size_t i = 0; i < all.size(); ++i)
            ASSERT_EQ(all[i], sample(i / kSweep, i % kSweep)) << i;
    }
}

TEST(OldOpen, EpisodicFilesReadAsSweeps) {
    for (float version : {1.45f, 4.9f, 5.0f, 5.1f, 5.2f}) {
        for (OldFloats floats : {OldFloats::FloatsIeee, OldFloats::FloatsMbf}) {
            SCOPED_TRACE(testing::Message()
                         << version << (floats == OldFloats::FloatsMbf ? " MBF" : " IEEE"));
            OldLayoutFile f(OldLayout::LayoutStimulation, version, floats);
            // Parameter 23 gives the episodic sweep length in blocks in every version here, and
            // the data stay at block 2; neither depends on the version as in the event layout.
            f.param(1, 2).param(47, 1).param(2, kSweep).param(3, 3).param(4, 100).param(23, 2);
            putSweeps(f, 2 * kBlock, 3);
            const OldOpened r = openFile(f);
            ASSERT_TRUE(r.ok) << r.code;
            EXPECT_EQ(r.header.operationMode, ModeEpisodic);
            EXPECT_EQ(r.header.fileType, 3);
            EXPECT_EQ(r.sweepCount, 3u);
            expectSweeps(r, 3);
        }
    }
}

TEST(OldOpen, AShortEpisodicFileOpensWithItsWholeSweeps) {
    OldLayoutFile f(OldLayout::LayoutStimulation, 5.2f);
    f.param(1, 1).param(2, kSweep).param(3, 3).param(4, 100).param(23, 2);
    putSweeps(f, 2 * kBlock, 3);
    // Keeps two whole sweeps and 100 samples of the third, while the header still promises three.
    // The 100 samples must not be reported as a sweep.
    f.image().resize(2 * kBlock + 2 * (2 * kSweep + 100));
    const OldOpened r = openFile(f);
    ASSERT_TRUE(r.ok) << r.code;
    EXPECT_EQ(r.sweepCount, 2u);
    expectSweeps(r, 2);
}

// Refused while converting (2003) or when opening finds no samples; callers see 1005 either way.
TEST(OldOpen, RefusalsReachTheCallerAsInvalidParameters) {
    // `conversion` is the code expected from the header conversion alone; 0 means it succeeds and
    // the refusal comes later, on opening.
    struct Case {
        const char* what;
        OldLayoutFile file;
        AbfErrorCode conversion;
    };
    // Gives a file that would be accepted, so the single change made to it below is the reason for
    // the refusal.
    auto episodic = [](float version) {
        OldLayoutFile f(OldLayout::LayoutStimulation, version);
        f.param(1, 1).param(2, kSweep).param(3, 1).param(23, 2);
        putSweeps(f, 2 * kBlock, 1);
        return f;
    };
    Case cases[] = {
        {"sweep length not in whole blocks", OldLayoutFile(OldLayout::LayoutRecording, 4.9f),
         kAbfNotAbfFile},
        {"episodic without a sweep length", episodic(5.2f), kAbfNotAbfFile},
        {"episodic sweep longer than the recording", episodic(5.2f), kAbfNotAbfFile},
        {"more than 16 channels", episodic(4.5f), kAbfNotAbfFile},
        {"no samples in the file", episodic(5.2f), 0},
    };
    // These changes go by index and must stay in the order of the table above. 1000 is no multiple
    // of 512, so it cannot be a sweep length before 5.1.
    cases[0].file.param(1, 1).param(2, kSweep).param(3, 1).param(11, 1000);
    cases[1].file.param(23, 0);
    // A million blocks per sweep against a recording of 1024 samples.
    cases[2].file.param(23, 1e6f);
    cases[3].file.param(47, 16);
    // The file ends where its data would begin: the header converts, with nothing to read behind
    // it.
    cases[4].file.image().resize(2 * kBlock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Converting directly shows the reader's own code, which the library call below replaces
        // by its general one.
        const OldConversion converted = convertOld(c.file);
        EXPECT_EQ(converted.ok, c.conversion == 0);
        if (c.conversion != 0) {
            EXPECT_EQ(converted.code, c.conversion);
        }
        const OldOpened r = openFile(c.file);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.code, kAbfInvalidParameters);
    }
}

}  // namespace
