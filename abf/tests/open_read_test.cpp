/*
 * Writes small made-up recordings to a scratch directory, opens them for reading and checks the
 * sweeps, header fields and error codes that come back. A fixture object describes the recording,
 * write() puts it on disk, and OpenedFile opens the path and holds the file number, header and
 * results until it goes out of scope. The sample values follow a ramp, so a value read back shows
 * which position it came from. Many cases patch a header field after the fact, so that the header
 * claims something the data does not bear out. Cases that set no mode, channel count or sweep
 * length rely on the fixture's defaults: episodic, one channel, 512 samples per sweep.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "opened_file.h"
#include "sweep_view.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::HeaderLayout;
using testsupport::rampSample;
using testsupport::ScratchDir;
namespace field = testsupport::field;

class OpenRead : public ::testing::Test {
  protected:
    // Cases in a loop overwrite the same f.abf, which works because the OpenedFile of the previous
    // round is gone by then. A test that needs two recordings on disk at once must pass names.
    std::string write(const AbfFixture& fixture, const char* name = "f.abf") {
        std::string path = dir.file(name);
        fixture.writeTo(path);
        return path;
    }
    ScratchDir dir;
};

// Recordings without sweeps of their own are cut into equal pieces, and the remainder becomes a
// shorter last one. Without a request a piece holds 8192 samples shared by the channels, rounded
// down: with 3 channels 8192 / 3 = 2730 each.
TEST_F(OpenRead, PseudoSweepsEndWithTheShorterLastSweep) {
    // Requests count samples per channel and are limited by the recording and by kMaxSweepSamples.
    // For 30000 samples on 3 channels, three sweeps of 8190 leave 5430, or 1810 per channel. For
    // 10000 samples with a request of 1000, three sweeps of 3000 leave 1000, which gives 333 per
    // channel and one sample that fills no complete set.
    const struct {
        std::int16_t mode;
        int channels;
        std::size_t samples;
        std::uint32_t request;
        std::uint32_t sweeps;
        std::uint32_t perChannel;
        std::uint32_t lastPerChannel;
    } cases[] = {
        {3, 1, 100000, 0, 13, 8192, 1696},
        {3, 2, 100000, 0, 13, 4096, 848},
        {3, 1, 100000, kWholeRecording, 1, 100000, 100000},
        {3, 1, 100000, 200000, 1, 100000, 100000},
        {3, 1, 250000, 200000, 3, kMaxSweepSamples, 250000 - 2 * kMaxSweepSamples},
        {3, 3, 30000, 0, 4, 2730, 1810},
        {3, 2, 16384, 0, 2, 4096, 4096},  // the last sweep is a full one
        {1, 1, 100000, 0, 13, 8192, 1696},
        {1, 3, 10000, 1000, 4, 1000, 333},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.channels << " channels, "
                                        << c.samples << " samples, request " << c.request);
        OpenedFile f(write(AbfFixture().mode(c.mode).channels(c.channels).sampleCount(c.samples)),
                     0, c.request);
        ASSERT_EQ(f.ok, 1) << f.error;
        EXPECT_EQ(f.sweeps, c.sweeps);
        EXPECT_EQ(f.maxSamples, c.perChannel);
        const std::uint32_t perSweep = c.perChannel * c.channels;
        EXPECT_EQ(f.header.samplesPerSweep, static_cast<std::int32_t>(perSweep));
        EXPECT_EQ(f.header.sweepTotal, static_cast<std::int32_t>(c.sweeps));

        // Filled with a nonzero value so that the zeros expected after the last sample must have
        // been written by the read.
        std::vector<std::int16_t> buffer(perSweep, 0x55);
        std::uint32_t count = 0;
        // Sweeps are numbered from 1, so the sweep count is also the number of the last sweep.
        ASSERT_EQ(abfReadSweep(f.number, &f.header, c.sweeps, buffer.data(), &count, nullptr), 1);
        const std::uint32_t last = c.lastPerChannel * c.channels;
        EXPECT_EQ(count, last);
        // The last sweep starts after all the full ones: with 13 sweeps of 8192 samples its first
        // value is number 12 * 8192 = 98304 of the ramp.
        EXPECT_EQ(buffer[0], rampSample((c.sweeps - 1) * perSweep));
        EXPECT_EQ(buffer[last - 1], rampSample((c.sweeps - 1) * perSweep + last - 1));
        for (std::uint32_t i = last; i < perSweep; ++i) ASSERT_EQ(buffer[i], 0) << i;
    }
}

TEST_F(OpenRead, RefusedFiles) {
    // Each row is wrong in one respect and names the code it must give. 9000 channels leave 8192 /
    // 9000 = 0 samples per channel in a default pseudo-sweep. With synch lengths 100 and 100 over
    // 150 samples, the last entry finds only 50 left.
    const struct {
        const char* name;
        AbfFixture fixture;
        AbfErrorCode expected;
    } cases[] = {
        {"no samples", AbfFixture().mode(3).sampleCount(0), kAbfInvalidParameters},
        {"no channels", AbfFixture().patchI16(field::kChannelCount, 0), kAbfInvalidParameters},
        {"fewer samples than channels", AbfFixture().mode(3).channels(2).sampleCount(1),
         kAbfInvalidParameters},
        {"more channels than a default pseudo-sweep holds",
         AbfFixture().mode(1).sampleCount(20000).patchI16(field::kChannelCount, 9000),
         kAbfInvalidParameters},
        {"episodic sweeps of no samples", AbfFixture().samplesPerSweep(0).sampleCount(100),
         kAbfInvalidParameters},
        {"data section at block 0", AbfFixture().patchI32(field::kDataSectionBlock, 0),
         kAbfInvalidParameters},
        {"negative skipped samples", AbfFixture().mode(3).patchI16(field::kSkippedSamples, -1),
         kAbfInvalidParameters},
        {"version 2", AbfFixture().fileVersion(2.0f), kAbfInvalidParameters},
        {"version 0.9", AbfFixture().fileVersion(0.9f), kAbfInvalidParameters},
        {"byte-reversed signature", AbfFixture().patchBytes(0, {' ', 'F', 'B', 'A'}),
         kAbfUnknownFileType},
        {"text file", AbfFixture().patchBytes(0, {'A', 'T', 'F', '\t'}), kAbfUnknownFileType},
        {"fixed-length events without synch", AbfFixture().mode(2), kAbfNoSynchArray},
        {"oscilloscope without synch", AbfFixture().mode(4), kAbfNoSynchArray},
        {"last synch entry longer than the samples left",
         AbfFixture().mode(2).synch({{0, 100}, {200, 100}}).sampleCount(150), kAbfCorruptSynch},
        {"continuous synch out of order", AbfFixture().mode(3).synch({{500, 100}, {100, 100}}),
         kAbfCorruptSynch},
        {"variable-length synch longer than recorded",
         AbfFixture().mode(1).synch({{0, 100}, {100, -1}}), kAbfCorruptSynch},
        {"event starts not increasing", AbfFixture().mode(2).synch({{500, 100}, {500, 100}}),
         kAbfCorruptSynch},
        {"negative event start", AbfFixture().mode(4).synch({{-5, 100}, {500, 100}}),
         kAbfCorruptSynch},
        {"samples declared but none in the file",
         AbfFixture().sampleCount(0).patchI32(field::kAcquiredSamples, 512), kAbfInvalidParameters},
        {"synch section past the end of the file",
         AbfFixture().mode(2).synch({{0, 10}, {20, 10}}).patchI32(field::kSynchArrayTotal, 1000),
         kAbfCorruptSynch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile f(write(c.fixture));
        EXPECT_EQ(f.ok, 0);
        EXPECT_EQ(f.error, c.expected);
        // A refused open must not hand out a file number.
        EXPECT_EQ(f.number, -1);
    }
}

TEST_F(OpenRead, MissingFileIsRefused) {
    OpenedFile f(dir.file("absent.abf"));
    EXPECT_EQ(f.ok, 0);
    EXPECT_EQ(f.error, kAbfCannotOpenFile);
    EXPECT_EQ(f.number, -1);
}

// The sweep count is the smaller of what the header claims and what the samples fill, a started
// sweep included. Claiming 10 over 1025 samples gives 3 sweeps, the last with one sample. A
// negative claim counts as none.
TEST_F(OpenRead, EpisodicWithoutSynchTakesTheHeaderSweepsThatWereRecorded) {
    const struct {
        std::int32_t claimed;
        std::size_t samples;
        std::uint32_t sweeps;
        std::uint32_t lastLength;
        // Number of the sweep that was cut off, counted from 1, or 0 if there is none. Having
        // fewer sweeps than claimed does not count as incomplete as long as the last one is full.
        std::uint32_t incomplete;
    } cases[] = {
        {4, 4 * 512, 4, 512, 0},
        // The recording stopped inside the last sweep.
        {4, 3 * 512 + 100, 4, 100, 4},
        {10, 2 * 512, 2, 512, 0},
        {10, 2 * 512 + 1, 3, 1, 3},
        {-1, 512, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.claimed);
        OpenedFile f(write(AbfFixture().sweeps(c.claimed).sampleCount(c.samples)));
        ASSERT_EQ(f.ok, 1) << f.error;
        EXPECT_EQ(f.sweeps, c.sweeps);
        EXPECT_EQ(f.maxSamples, 512u);
        // Starts at a value no case expects, so a 0 has to come from the call.
        std::uint32_t incomplete = 99;
        ASSERT_EQ(abfIncompleteSweep(f.number, &incomplete), 1);
        EXPECT_EQ(incomplete, c.incomplete);
        // With no sweeps there is no last table row to look at.
        if (c.sweeps == 0) continue;
        std::vector<SweepView> table = sweepTable(f);
        EXPECT_EQ(table.back().length, c.lastLength);
        EXPECT_EQ(table.back().firstIndex, static_cast<std::int32_t>((c.sweeps - 1) * 512));
    }
}

// The header declares more samples than the file holds, as when a recording was broken off. The
// file still opens, and the totals follow the data.
TEST_F(OpenRead, RecordingCutShortOpensWithTheSamplesItHolds) {
    // 10000 continuous samples give sweeps of 8192 and 1808, and the 10 skipped samples do not
    // shift the index. The events hold 100 + 100 + 56 = 256 samples, exactly 512 bytes. In the
    // last row the table must be sized by the 16 samples, not by the two billion sweeps declared.
    const struct {
        const char* name;
        AbfFixture fixture;
        std::uint32_t flags;
        std::uint32_t sweeps;
        std::int32_t samples;
        SweepView last;            // start not compared
        std::uint32_t incomplete;  // only where every sweep should have the header's length
    } cases[] = {
        {"episodic without synch",
         AbfFixture()
             .sweeps(4)
             .sampleCount(3 * 512 + 100)
             .patchI32(field::kAcquiredSamples, 4 * 512),
         0,
         4,
         3 * 512 + 100,
         {0, 100, 3 * 512},
         4},
        {"continuous, skipped samples ahead of the data",
         AbfFixture().mode(3).skippedSamples(10).sampleCount(10000).patchI32(
             field::kAcquiredSamples, 100000),
         0,
         2,
         10000,
         {0, 10000 - 8192, 8192},
         0},
        // The synch section ahead of the data, so the file ends where the samples do.
        {"fixed-length events, full overlap kept",
         AbfFixture()
             .mode(2)
             .samplesPerSweep(100)
             .synch({{0, 100}, {60, 100}, {300, 56}})  // data end on a block boundary
             .synchBlock(12)
             .dataBlock(13)
             .patchI32(field::kAcquiredSamples, 1000),
         KeepOverlap,
         3,
         256,
         {0, 56, 200},
         0},
        {"two billion sweeps declared over 16 samples",
         AbfFixture()
             .samplesPerSweep(1)
             .sweeps(2000000000)
             .sampleCount(16)
             .patchI32(field::kAcquiredSamples, 2000000000),
         0,
         16,
         16,
         {0, 1, 15},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile f(write(c.fixture), c.flags);
        ASSERT_EQ(f.ok, 1) << f.error;
        EXPECT_EQ(f.sweeps, c.sweeps);
        // The header handed to the caller is corrected as well, not just the sweep table.
        EXPECT_EQ(f.header.acquiredSamples, c.samples);
        std::vector<SweepView> table = sweepTable(f);
        ASSERT_EQ(table.size(), c.sweeps);
        EXPECT_EQ(table.back().length, c.last.length);
        EXPECT_EQ(table.back().firstIndex, c.last.firstIndex);
        std::uint32_t incomplete = 99;
        ASSERT_EQ(abfIncompleteSweep(f.number, &incomplete), 1);
        EXPECT_EQ(incomplete, c.incomplete);
    }
}

// An event sweep that runs into the start of the next is shortened to end there, unless
// KeepOverlap is given. Trimming changes only the length: the next sweep's data still begins at
// index 100, since the file holds all 100 samples of the first.
TEST_F(OpenRead, OverlappingEventSweepsAreTrimmedUnlessKept) {
    // 1 channel, 100 us per sample; with 50 us synch units a sweep of 100 samples spans 200 units.
    const struct {
        const char* name;
        // Length of a synch unit in microseconds; with 0 the starts are counted in samples.
        float unit;
        std::vector<testsupport::SynchPair> synch;
        std::uint32_t flags;
        // Each row is start in synch units, length in samples and index of the first sample. At 50
        // us per unit, a start 150 units later leaves 150 * 50 / 100 = 75 samples. A start of -1
        // shows up as 0xFFFFFFFF and does not shorten the sweep before it.
        std::vector<SweepView> expected;
    } cases[] = {
        {"trimmed",
         0.0f,
         {{0, 100}, {60, 100}, {300, 100}},
         0,
         {{0, 60, 0}, {60, 100, 100}, {300, 100, 200}}},
        {"kept",
         0.0f,
         {{0, 100}, {60, 100}, {300, 100}},
         KeepOverlap,
         {{0, 100, 0}, {60, 100, 100}, {300, 100, 200}}},
        {"kept, last sweep short of samples",
         0.0f,
         {{0, 100}, {60, 100}, {300, 40}},
         KeepOverlap,
         {{0, 100, 0}, {60, 100, 100}, {300, 40, 200}}},
        {"no start recorded",
         0.0f,
         {{0, 100}, {-1, 100}, {150, 100}},
         0,
         {{0, 100, 0}, {0xFFFFFFFFu, 100, 100}, {150, 100, 200}}},
        {"synch units of half a sample",
         50.0f,
         {{0, 100}, {150, 100}},
         0,
         {{0, 75, 0}, {150, 100, 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile f(
            write(AbfFixture().mode(2).samplesPerSweep(100).synchTimeUnit(c.unit).synch(c.synch)),
            c.flags);
        ASSERT_EQ(f.ok, 1) << f.error;
        EXPECT_EQ(sweepTable(f), c.expected);
    }
}

// Synch entries that follow each other without a gap are first merged into one run, and each run
// is then cut into pseudo-sweeps. A gap always begins a new sweep, so no sweep spans one.
TEST_F(OpenRead, SynchRunsAreJoinedThenCut) {
    // 1 channel at 100 us; pseudo-sweeps of 4096 samples.
    const struct {
        const char* name;
        std::int16_t mode;
        float unit;
        std::vector<testsupport::SynchPair> synch;
        std::vector<SweepView> expected;
    } cases[] = {
        {"continuous, units of one sample",
         3,
         0.0f,
         {{0, 3000}, {3000, 3000}, {10000, 2000}},
         {{0, 4096, 0}, {4096, 1904, 4096}, {10000, 2000, 6000}}},
        {"continuous, units of 10 us",
         3,
         10.0f,
         {{0, 3000}, {30000, 3000}},
         {{0, 4096, 0}, {40960, 1904, 4096}}},
        {"variable-length events",
         1,
         0.0f,
         {{100, 50}, {150, 50}, {900, 5000}},
         {{100, 100, 0}, {900, 4096, 100}, {4996, 904, 4196}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile f(write(AbfFixture().mode(c.mode).synchTimeUnit(c.unit).synch(c.synch)), 0,
                     4096);
        ASSERT_EQ(f.ok, 1) << f.error;
        EXPECT_EQ(f.header.samplesPerSweep, 4096);
        EXPECT_EQ(sweepTable(f), c.expected);
    }
}

// Mode 2 without synch is refused by a normal open, so success here shows that the sweep step is
// skipped. The requested 77 comes back unchanged.
TEST_F(OpenRead, HeaderOnlyReadBuildsNoSweepTable) {
    OpenedFile f(write(AbfFixture().mode(2).comment("only the header")), HeaderOnlyRead, 77);
    ASSERT_EQ(f.ok, 1) << f.error;
    EXPECT_EQ(f.maxSamples, 77u);
    EXPECT_EQ(f.sweeps, 0u);
    EXPECT_EQ(std::string(f.header.fileComment, 15), "only the header");
    // One sample is enough room, as the read must fail before it delivers data: with no sweeps,
    // even sweep 1 is out of range.
    std::int16_t sample = 0;
    AbfErrorCode error = 0;
    EXPECT_EQ(abfReadSweep(f.number, &f.header, 1, &sample, nullptr, &error), 0);
    EXPECT_EQ(error, kAbfSweepOutOfRange);
}

// The file version keeps telling what is on disk, while the header version and size describe the
// upgraded record in memory. The comment is padded with a space after its text.
TEST_F(OpenRead, OlderHeaderLayoutIsUpgraded) {
    AbfFixture fixture = AbfFixture().layout(HeaderLayout::Old).comment("cell A").sweeps(2);
    OpenedFile f(write(fixture));
    ASSERT_EQ(f.ok, 1) << f.error;
    EXPECT_EQ(f.header.fileVersion, 1.5f);
    EXPECT_EQ(f.header.headerVersion, 1.65f);
    EXPECT_EQ(f.header.headerSize, 6144);
    EXPECT_EQ(std::string(f.header.fileComment, 7), std::string("cell A") + ' ');
    std::vector<SweepView> table = sweepTable(f);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].firstIndex, 512);
}

// One header record is used for both opens. The first fills all 128 comment characters with E, so
// any of them left after the second open would show up.
TEST_F(OpenRead, NothingOfTheCallersEarlierRecordSurvives) {
    AbfHeader header;
    std::memset(&header, 0, sizeof header);
    int number = -1;
    std::string extended = write(AbfFixture().comment(std::string(128, 'E')), "e.abf");
    std::string older = write(AbfFixture().layout(HeaderLayout::Old).comment("old"), "o.abf");
    ASSERT_EQ(abfOpenForReading(extended.c_str(), &number, 0, &header, nullptr, nullptr), 1);
    abfCloseFile(number);
    ASSERT_EQ(abfOpenForReading(older.c_str(), &number, 0, &header, nullptr, nullptr), 1);
    abfCloseFile(number);
    EXPECT_EQ(std::string(header.fileComment, 4), "old ");
    // Beyond the shorter comment of the old layout the record must hold zeros, not the earlier
    // text.
    EXPECT_EQ(header.fileComment[56], '\0');
    EXPECT_EQ(header.fileComment[127], '\0');
}

// File numbers are given out from 0 upwards, and the lowest free one is used again. Each
// OpenedFile is held by its own pointer so that one of them can be closed while the others stay
// open.
TEST_F(OpenRead, SixtyFifthOpenFailsAndLeavesTheNumberAlone) {
    std::string path = write(AbfFixture());
    std::vector<std::unique_ptr<OpenedFile>> open;
    for (int i = 0; i < kMaxOpenFiles; ++i) {
        open.push_back(std::make_unique<OpenedFile>(path));
        ASSERT_EQ(open.back()->number, i);
    }
    AbfHeader header{};
    // An arbitrary value that must survive the failed open.
    int number = 123;
    AbfErrorCode error = 0;
    EXPECT_EQ(abfOpenForReading(path.c_str(), &number, 0, &header, nullptr, nullptr, &error), 0);
    EXPECT_EQ(error, kAbfTooManyFiles);
    EXPECT_EQ(number, 123);
    // Destroying this object closes its file and frees number 5, which the next open has to
    // receive.
    open[5].reset();
    OpenedFile again(path);
    EXPECT_EQ(again.number, 5);
}

// Covers a long sweep table. The start is looked up once per sweep, so a lookup that scanned the
// table from the front would take about 2 * 10^10 steps in all.
TEST_F(OpenRead, TwoHundredThousandSweeps) {
    constexpr std::int32_t kSweeps = 200000;
    std::vector<testsupport::SynchPair> synch;
    // Sweeps of one sample, 10 units apart, neither overlap nor touch, so each entry stays a sweep
    // of its own.
    for (std::int32_t i = 0; i < kSweeps; ++i) synch.push_back({10 * i, 1});
    OpenedFile f(write(AbfFixture().mode(2).samplesPerSweep(1).synch(synch)));
    ASSERT_EQ(f.ok, 1) << f.error;
    ASSERT_EQ(f.sweeps, static_cast<std::uint32_t>(kSweeps));
    for (std::uint32_t s = 1; s <= f.sweeps; ++s) {
        std::uint32_t start = 0;
        ASSERT_EQ(abfSweepStart(f.number, &f.header, s, &start), 1);
        // Sweep numbers count from 1 and the entries from 0, hence s - 1; in the same way sweep
        // 123457 below holds sample 123456.
        ASSERT_EQ(start, 10 * (s - 1));
    }
    std::int16_t sample = 0;
    ASSERT_EQ(abfReadSweep(f.number, &f.header, 123457, &sample, nullptr), 1);
    EXPECT_EQ(sample, rampSample(123456));
}

}  // namespace
