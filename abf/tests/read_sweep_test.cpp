/*
 * Checks reading whole sweeps and single channels, finding sweep starts, and the interval and
 * time-unit arithmetic behind them. AbfFixture describes a small recording whose samples follow a
 * ramp by their index in the file, the ReadSweep class writes it to disk and OpenedFile opens it,
 * so an expected value follows from sweep, scan and channel position. Sweeps count from 1, so with
 * n samples per sweep, sweep s begins at index (s - 1) * n. The last two groups skip files and
 * call the arithmetic on a header built in memory.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/io_faults.h"
#include "opened_file.h"
#include "sweep_timing.h"
#include "synch_time.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::rampFloatSample;
using testsupport::rampSample;
using testsupport::ScratchDir;

class ReadSweep : public ::testing::Test {
  protected:
    // The same name is used on each call, so a test that loops must have closed the last
    // OpenedFile before writing again; declaring it inside the loop body does that.
    std::string write(const AbfFixture& fixture) {
        std::string path = dir.file("f.abf");
        fixture.writeTo(path);
        return path;
    }
    ScratchDir dir;
};

TEST_F(ReadSweep, SweepNumbersOutsideTheFileAreRefused) {
    OpenedFile f(write(AbfFixture().sweeps(3)));
    ASSERT_EQ(f.ok, 1);
    std::vector<std::int16_t> buffer(512);
    std::uint32_t start = 0;
    // With three sweeps, 0 and 4 are the nearest numbers outside. A bad file number is reported as
    // such even with a valid sweep.
    const struct {
        int number;
        std::uint32_t sweep;
        AbfErrorCode expected;
    } cases[] = {
        {f.number, 0, kAbfSweepOutOfRange},
        {f.number, 4, kAbfSweepOutOfRange},
        {-1, 1, kAbfBadFileIndex},
        {f.number + 1, 1, kAbfBadFileIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << c.number << ", sweep " << c.sweep);
        AbfErrorCode error = 0;
        EXPECT_EQ(abfReadSweep(c.number, &f.header, c.sweep, buffer.data(), nullptr, &error), 0);
        EXPECT_EQ(error, c.expected);
        error = 0;
        EXPECT_EQ(abfReadChannel(c.number, &f.header, 0, c.sweep, buffer.data(), nullptr, &error),
                  0);
        EXPECT_EQ(error, c.expected);
        error = 0;
        EXPECT_EQ(abfSweepStart(c.number, &f.header, c.sweep, &start, &error), 0);
        EXPECT_EQ(error, c.expected);
        // abfIncompleteSweep takes no sweep number, so just the bad file numbers apply to it.
        if (c.number == f.number) continue;
        error = 0;
        EXPECT_EQ(abfIncompleteSweep(c.number, &start, &error), 0);
        EXPECT_EQ(error, c.expected);
    }
}

TEST_F(ReadSweep, FloatSamplesComeBackAsStored) {
    OpenedFile f(write(AbfFixture().floatData().samplesPerSweep(8).sweeps(2)));
    ASSERT_EQ(f.ok, 1);
    std::vector<float> buffer(8);
    std::uint32_t count = 0;
    ASSERT_EQ(abfReadSweep(f.number, &f.header, 2, buffer.data(), &count), 1);
    EXPECT_EQ(count, 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(buffer[i], rampFloatSample(8 + i));
}

TEST_F(ReadSweep, StoredSweepLongerThanTheBufferIsRefused) {
    // The header promises 100 samples per sweep while the synch entry of sweep 2 says 101. A
    // caller sizes its buffer by the header, so the read is refused before sample 100 is stored;
    // the 0x77 filler proves it. Opening still works, and so does sweep 1.
    OpenedFile f(write(AbfFixture().mode(4).samplesPerSweep(100).synch({{0, 100}, {500, 101}})));
    ASSERT_EQ(f.ok, 1) << f.error;
    std::vector<std::int16_t> buffer(100 + 64, 0x77);
    std::uint32_t count = 999;
    AbfErrorCode error = 0;
    EXPECT_EQ(abfReadSweep(f.number, &f.header, 2, buffer.data(), &count, &error), 0);
    EXPECT_EQ(error, kAbfCorruptSynch);
    EXPECT_EQ(buffer[100], 0x77);
    error = 0;
    EXPECT_EQ(abfReadChannel(f.number, &f.header, 0, 2, buffer.data(), &count, &error), 0);
    EXPECT_EQ(error, kAbfCorruptSynch);
    EXPECT_EQ(abfReadSweep(f.number, &f.header, 1, buffer.data(), &count), 1);
    EXPECT_EQ(count, 100u);
}

TEST_F(ReadSweep, ChannelsAreTakenFromTheirPlaceInEachScan) {
    // Two channels sampled in the order 3, 0: channel 3 at even positions, channel 0 at odd ones.
    OpenedFile f(write(AbfFixture().samplingSequence({3, 0}).samplesPerSweep(10).sweeps(6)));
    ASSERT_EQ(f.ok, 1) << f.error;
    const struct {
        int channel;
        std::size_t firstPosition;
        AbfErrorCode expected;
    } cases[] = {{0, 1, 0}, {3, 0, 0}, {1, 0, kAbfInvalidChannel}, {-1, 0, kAbfInvalidChannel}};
    // Sweep 5 begins at 4 * 10 = 40 and a scan is two samples wide, so channel 0 comes from 41, 43
    // up to 49. Channel 1 is refused because it is not in the sampling sequence, although it lies
    // between the two numbers used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        std::vector<std::int16_t> buffer(5, 0);
        std::uint32_t count = 0;
        AbfErrorCode error = 0;
        int ok = abfReadChannel(f.number, &f.header, c.channel, 5, buffer.data(), &count, &error);
        EXPECT_EQ(ok, c.expected == 0 ? 1 : 0);
        EXPECT_EQ(error, c.expected);
        if (!ok) continue;
        EXPECT_EQ(count, 5u);
        for (std::size_t k = 0; k < 5; ++k)
            EXPECT_EQ(buffer[k], rampSample(40 + c.firstPosition + 2 * k));
    }
}

// Every channel count up to one past those with a loop of their own, both sample types, sweeps
// long enough for whole registers plus a tail.
TEST_F(ReadSweep, EveryChannelOfEveryScanWidth) {
    for (std::uint32_t channels = 2; channels <= 5; ++channels) {
        for (bool floats : {false, true}) {
            SCOPED_TRACE(testing::Message() << channels << " channels, float " << floats);
            const std::uint32_t perChannel = 37;
            AbfFixture fixture = AbfFixture()
                                     .channels(static_cast<int>(channels))
                                     .samplesPerSweep(static_cast<int>(channels * perChannel))
                                     .sweeps(2);
            if (floats) fixture.floatData();
            OpenedFile f(write(fixture));
            ASSERT_EQ(f.ok, 1) << f.error;
            for (std::uint32_t channel = 0; channel < channels; ++channel) {
                std::vector<std::int16_t> words(perChannel);
                std::vector<float> values(perChannel);
                std::uint32_t count = 0;
                void* buffer = floats ? static_cast<void*>(values.data()) : words.data();
                ASSERT_EQ(abfReadChannel(f.number, &f.header, static_cast<int>(channel), 2, buffer,
                                         &count),
                          1);
                ASSERT_EQ(count, perChannel);
                for (std::uint32_t k = 0; k < perChannel; ++k) {
                    // Skips the first sweep, then whole scans, then the channels before this one:
                    // with 3 channels, channel 1 and k = 2 this is 111 + 1 + 6 = 118.
                    const std::size_t at = channels * perChannel + channel + channels * k;
                    if (floats) {
                        ASSERT_EQ(values[k], rampFloatSample(at)) << k;
                    } else {
                        ASSERT_EQ(words[k], rampSample(at)) << k;
                    }
                }
            }
        }
    }
}

// The first channel read keeps the whole sweep in memory and the others are picked from it, so
// sweep 5 costs one disk read and sweep 6 a second. In the last check, the tenth scan of sweep 6
// starts at 150 + 27 = 177.
TEST_F(ReadSweep, ChannelsOfOneSweepReadTheDiskOnce) {
    OpenedFile f(write(AbfFixture().channels(3).samplesPerSweep(30).sweeps(6)));
    ASSERT_EQ(f.ok, 1);
    std::vector<std::int16_t> buffer(10);
    disarmIoFaults();  // restarts the read count
    for (int channel : {0, 1, 2})
        ASSERT_EQ(abfReadChannel(f.number, &f.header, channel, 5, buffer.data(), nullptr), 1);
    EXPECT_EQ(ioReadCount(), 1u);
    ASSERT_EQ(abfReadChannel(f.number, &f.header, 0, 6, buffer.data(), nullptr), 1);
    EXPECT_EQ(ioReadCount(), 2u);
    EXPECT_EQ(buffer[9], rampSample(5 * 30 + 27));
}

// A failing read may already have overwritten the buffered sweep, so the failure has to mark the
// buffer as holding none. The last sample of channel 1 in sweep 1 is index 2 * 4 + 1 = 9.
TEST_F(ReadSweep, FailedChannelReadLeavesNoSweepBuffered) {
    OpenedFile f(write(AbfFixture().channels(2).samplesPerSweep(10).sweeps(2)));
    ASSERT_EQ(f.ok, 1);
    std::vector<std::int16_t> buffer(5);
    ASSERT_EQ(abfReadChannel(f.number, &f.header, 0, 1, buffer.data(), nullptr), 1);
    {
        ScopedIoFault fault;
        fault.failRead(0);
        AbfErrorCode error = 0;
        EXPECT_EQ(abfReadChannel(f.number, &f.header, 0, 2, buffer.data(), nullptr, &error), 0);
        EXPECT_EQ(error, kAbfReadError);
    }
    // Sweep 1 must be read again, not served from a half-replaced buffer.
    ASSERT_EQ(abfReadChannel(f.number, &f.header, 1, 1, buffer.data(), nullptr), 1);
    EXPECT_EQ(buffer[4], rampSample(9));
}

TEST_F(ReadSweep, ChannelReadCopiesWholeScansOnly) {
    // 10 samples per sweep of 3 channels: a tenth sample with no scan of its own.
    OpenedFile f(write(AbfFixture().channels(3).samplesPerSweep(10).sweeps(2)));
    ASSERT_EQ(f.ok, 1);
    // Ten samples hold 10 / 3 = 3 whole scans. Channel 0 of sweep 2 is at 10, 13 and 16; the
    // fourth buffer element is a guard that must keep 0x77.
    std::vector<std::int16_t> buffer(3 + 1, 0x77);
    std::uint32_t count = 0;
    ASSERT_EQ(abfReadChannel(f.number, &f.header, 0, 2, buffer.data(), &count), 1);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(buffer[2], rampSample(16));
    EXPECT_EQ(buffer[3], 0x77);
}

TEST_F(ReadSweep, LastPseudoSweepOfAChannelIsShort) {
    // In this mode the samples are cut into stretches of 8192. Twelve take 98304 of the 100000,
    // and the remaining 1696 give 848 for each of the two channels.
    OpenedFile f(write(AbfFixture().mode(1).channels(2).sampleCount(100000)));
    ASSERT_EQ(f.ok, 1);
    ASSERT_EQ(f.sweeps, 13u);
    std::vector<std::int16_t> buffer(4096);
    std::uint32_t count = 0;
    ASSERT_EQ(abfReadChannel(f.number, &f.header, 1, 13, buffer.data(), &count), 1);
    EXPECT_EQ(count, 848u);
    EXPECT_EQ(buffer[847], rampSample(12 * 8192 + 2 * 847 + 1));
}

TEST_F(ReadSweep, SweepStarts) {
    // In the episodic cases one second is 10000 units of 100 us, so sweep 3 starts at 20000; 0.05
    // s would be 500 units, less than the 1000 samples of a sweep, so the sweep length counts
    // instead and gives 2000. With 10 us units one second is 100000.
    const struct {
        const char* name;
        AbfFixture fixture;
        std::uint32_t sweep;
        std::uint32_t start;
    } cases[] = {
        {"from the synch section",
         AbfFixture().mode(2).samplesPerSweep(10).synch({{7, 10}, {70, 10}}), 2, 70},
        {"continuous", AbfFixture().mode(3).sampleCount(20000), 3, 2 * 8192},
        {"episodic, start to start",
         AbfFixture().sweepStartToStart(1.0f).samplesPerSweep(1000).sweeps(3), 3, 20000},
        {"episodic, sweeps longer than the interval",
         AbfFixture().sweepStartToStart(0.05f).samplesPerSweep(1000).sweeps(3), 3, 2000},
        {"episodic, 10 us synch units",
         AbfFixture().synchTimeUnit(10.0f).sweepStartToStart(1.0f).samplesPerSweep(1000).sweeps(3),
         2, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedFile f(write(c.fixture));
        ASSERT_EQ(f.ok, 1) << f.error;
        std::uint32_t start = 0;
        ASSERT_EQ(abfSweepStart(f.number, &f.header, c.sweep, &start), 1);
        EXPECT_EQ(start, c.start);
        // Asked together, every sweep's start is the one asked alone.
        std::vector<std::uint32_t> sweeps;
        // Descending order shows the batch call does not depend on sweeps being asked in file
        // order. s is unsigned, and the loop ends when it reaches 0.
        for (std::uint32_t s = f.sweeps; s >= 1; --s) sweeps.push_back(s);
        std::vector<std::uint32_t> together(sweeps.size());
        ASSERT_EQ(abfSweepStarts(f.number, &f.header, sweeps.data(),
                                 static_cast<std::uint32_t>(sweeps.size()), together.data()),
                  1);
        for (std::size_t k = 0; k < sweeps.size(); ++k) {
            ASSERT_EQ(abfSweepStart(f.number, &f.header, sweeps[k], &start), 1);
            EXPECT_EQ(together[k], start) << "sweep " << sweeps[k];
        }
    }
}

TEST_F(ReadSweep, SweepStartsTogetherStopAtTheFirstBadSweep) {
    OpenedFile f(write(AbfFixture().sweepStartToStart(1.0f).samplesPerSweep(1000).sweeps(3)));
    ASSERT_EQ(f.ok, 1) << f.error;
    // Sweep 2 gets its start, sweep 4 stops the call and sweep 1 keeps its 7, so after a failure
    // the entry before the bad one is valid and the one behind it untouched. Null pointers are
    // accepted when the count is 0.
    const std::uint32_t sweeps[] = {2, 4, 1};
    std::uint32_t starts[] = {7, 7, 7};
    AbfErrorCode error = 0;
    EXPECT_EQ(abfSweepStarts(f.number, &f.header, sweeps, 3, starts, &error), 0);
    EXPECT_EQ(error, kAbfSweepOutOfRange);
    EXPECT_EQ(starts[0], 10000u);
    EXPECT_EQ(starts[2], 7u);
    error = 0;
    EXPECT_EQ(abfSweepStarts(f.number, &f.header, nullptr, 1, starts, &error), 0);
    EXPECT_EQ(error, kAbfInvalidParameters);
    EXPECT_EQ(abfSweepStarts(f.number + 1, &f.header, sweeps, 1, starts, &error), 0);
    EXPECT_EQ(error, kAbfBadFileIndex);
    EXPECT_EQ(abfSweepStarts(f.number, &f.header, nullptr, 0, nullptr), 1);
}

// The interval of a 2048-byte header is kept per file between calls: a header that changed is
// asked again, whichever file number it comes with.
TEST_F(ReadSweep, SweepStartsFollowTheHeaderGiven) {
    const auto older = AbfFixture()
                           .layout(testsupport::HeaderLayout::Old)
                           .sweepStartToStart(1.0f)
                           .samplesPerSweep(1000)
                           .sweeps(3);
    OpenedFile f(write(older));
    ASSERT_EQ(f.ok, 1) << f.error;
    AbfHeader faster = f.header;
    faster.sweepStartToStart = 0.5f;
    // Repeating the first header exercises the kept interval, the changed one must replace it, and
    // going back must not see the other's value: 2 * 10000 against 2 * 5000.
    const struct {
        const AbfHeader* header;
        std::uint32_t start;
    } calls[] = {{&f.header, 20000}, {&f.header, 20000}, {&faster, 10000}, {&f.header, 20000}};
    for (const auto& call : calls) {
        std::uint32_t start = 0;
        ASSERT_EQ(abfSweepStart(f.number, call.header, 3, &start), 1);
        EXPECT_EQ(start, call.start);
    }
}

// A sweep of this base header lasts 1000 * 100 us = 100000 us, longer than the programmed 0.05 s =
// 50000 us. Zeroing leaves trains, leak subtraction and the second sample interval off until a
// case sets them.
AbfHeader timingHeader() {
    AbfHeader h;
    std::memset(&h, 0, sizeof h);
    h.signature = kAbfSignature;
    h.headerVersion = 1.65f;
    h.headerSize = 6144;
    h.operationMode = ModeEpisodic;
    h.channelCount = 1;
    h.sampleInterval = 100.0f;
    h.samplesPerSweep = 1000;
    h.sweepStartToStart = 0.05f;
    return h;
}

TEST(SweepTiming, StartInterval) {
    const struct {
        const char* name;
        void (*change)(AbfHeader&);
        double interval;
    } cases[] = {
        {"not episodic", [](AbfHeader& h) { h.operationMode = ModeContinuous; }, 0.0},
        {"sweep longer than the programmed interval", [](AbfHeader&) {}, 100000.0},
        {"programmed interval", [](AbfHeader& h) { h.sweepStartToStart = 1.0f; }, 1000000.0},
        {"second interval from half the sweep",
         [](AbfHeader& h) {
             // Without a clock change position the second interval starts at the half, rounded
             // down: 500 samples at 100 us and 501 at 200 us make 150200.
             h.channelCount = 2;
             h.samplesPerSweep = 1001;
             h.secondSampleInterval = 200.0f;
         },
         500 * 100.0 + 501 * 200.0},
        {"second interval from the clock change",
         [](AbfHeader& h) {
             // clockChange counts the samples taken at the first interval: 30100 + 139800 = 169900
             // us.
             h.secondSampleInterval = 200.0f;
             h.clockChange = 301;
         },
         301 * 100.0 + 699 * 200.0},
        {"conditioning train",
         [](AbfHeader& h) {
             // Ten pulses of 5 + 5 ms and 100 ms afterwards add 200 ms, or 200000 us, to the
             // sweep's own 100000.
             h.trainEnable[1] = 1;
             h.trainPulses[1] = 10;
             h.trainBaselineDuration[1] = 5.0f;
             h.trainStepDuration[1] = 5.0f;
             h.trainPostDuration[1] = 100.0f;
         },
         100000.0 + 200000.0},
        {"leak subtraction of the active output",
         [](AbfHeader& h) {
             // Four sub-sweeps add 4 * 100 ms of sweep time plus the 10 ms settling time twice,
             // 420 ms in all, so the interval becomes 520000 us.
             h.activeOutput = 1;
             h.leakEnable[1] = 1;
             h.leakSubSweeps = 4;
             h.leakSettlingTime = 10.0f;
         },
         100000.0 + (3 * 100.0 + 100.0 + 2 * 10.0) * 1000.0},
        {"leak subtraction of the other output",
         [](AbfHeader& h) {
             // activeOutput stays 0 here, so the enabled entry 1 is ignored and the plain sweep
             // length remains.
             h.leakEnable[1] = 1;
             h.leakSubSweeps = 4;
         },
         100000.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AbfHeader h = timingHeader();
        c.change(h);
        EXPECT_DOUBLE_EQ(sweepStartInterval(h), c.interval);
    }
}

// Times are in ms. With units of 100 us, 1.25 ms is 12.5 units and rounds to 13, and -1.25 to -13,
// so halves go away from zero on both sides.
TEST(SynchTime, Conversions) {
    AbfHeader h = timingHeader();
    h.synchTimeUnit = 100.0f;
    EXPECT_EQ(abfTimeToSynchUnits(&h, 1.234), 12);
    EXPECT_EQ(abfTimeToSynchUnits(&h, 1.25), 13);
    EXPECT_EQ(abfTimeToSynchUnits(&h, -90000.0), -900000);
    EXPECT_EQ(abfTimeToSynchUnits(&h, -1.25), -13);
    EXPECT_DOUBLE_EQ(abfSynchUnitsToTime(&h, 12), 1.2);
    EXPECT_EQ(synchUnitsToSamples(h, 12), 12u);
    EXPECT_EQ(samplesToSynchUnits(h, 12), 12u);

    // A synch unit of 0 means positions are counted in samples, so conversion between the two
    // changes nothing and 20 units last 20 * 50 us = 1 ms.
    h.synchTimeUnit = 0.0f;
    h.sampleInterval = 50.0f;
    EXPECT_EQ(synchUnitsToSamples(h, 12345), 12345u);
    EXPECT_EQ(samplesToSynchUnits(h, 12345), 12345u);
    EXPECT_DOUBLE_EQ(abfSynchUnitsToTime(&h, 20), 1.0);

    // Now units and samples differ: 3 samples of 50 us are 150 us, or 15 units of 10 us.
    h.synchTimeUnit = 10.0f;
    EXPECT_EQ(samplesToSynchUnits(h, 3), 15u);
    EXPECT_EQ(synchUnitsToSamples(h, 15), 3u);

    h.sampleInterval = 0.0f;  // nonsense header: a defined answer, not a trap
    h.synchTimeUnit = 0.0f;
    EXPECT_EQ(abfTimeToSynchUnits(&h, 5.0), 0);
    EXPECT_EQ(synchUnitsToSamples(h, 5), 0u);
}

}  // namespace
