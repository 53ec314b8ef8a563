// Files of the episodic-stimulation layout converted into ABF headers.

#include <gtest/gtest.h>

#include <functional>

#include "old_files.h"

namespace {

using testsupport::OldFloats;
using testsupport::OldLayout;
using testsupport::OldLayoutFile;

// A block is 512 bytes of file, so data placed at block 2 starts at byte 1024. Sweep lengths given
// in blocks count 512 samples each, which take up 1024 bytes.
constexpr std::size_t kBlock = 512;

// Two channels, three sweeps of 1024 samples (all channels) from block 2.
OldLayoutFile episodicFile(float version, OldFloats floats = OldFloats::FloatsIeee) {
    // Every test below starts from this file and overrides single parameters, so a change here
    // shifts expectations throughout. P[23] = 2 gives a sweep of 2 * 512 = 1024 samples, P[3] = 3
    // asks for three sweeps, and P[4] = 50 is the sample interval in microseconds.
    OldLayoutFile f(OldLayout::LayoutStimulation, version, floats);
    f.param(1, 2).param(47, 1);  // channels: P[1] from 5.0 on, P[47] + 1 before
    f.param(2, 1024).param(3, 3).param(4, 50).param(23, 2);
    // The labels and the input units hold different texts, so a test can tell which of the two
    // sources the conversion took a unit from.
    f.label(16, "mVout").label(48, "mVlab").label(64, "pAlab");
    f.inputUnits(0, "mV").inputUnits(1, "pA").userList("1,2,3");
    // 3 * 1024 samples of two bytes fill bytes 1024 to 7167, enough for all the sweeps declared
    // above. The tests of short files cut the image back from this length.
    for (std::size_t i = 0; i < 3072; ++i)
        f.image().putI16(2 * kBlock + 2 * i, static_cast<std::int16_t>(i - 1000));
    return f;
}

// Runs each version with both float encodings, because the version is itself a stored float and
// decides which parameters are read. Only legacyFloats may differ between the two encodings.
TEST(OldStimulation, EpisodicFilesAcrossVersionsAndEncodings) {
    struct Case {
        float version;
        bool laterLayout;      // units and the later parameter ranges stored
        bool telegraphStored;  // the file's own telegraph settings are kept
    };
    // The versions sit close to the two switches: 4.9 and 5.0 on either side of the later layout,
    // 5.1998 and 5.1999 on either side of the stored telegraph settings.
    const Case cases[] = {
        {4.9f, false, false},   {5.0f, true, false},   {5.1f, true, false},
        {5.1998f, true, false}, {5.1999f, true, true}, {5.2f, true, true},
    };
    for (const Case& c : cases) {
        for (OldFloats floats : {OldFloats::FloatsIeee, OldFloats::FloatsMbf}) {
            SCOPED_TRACE(testing::Message() << "version " << c.version
                                            << (floats == OldFloats::FloatsMbf ? " MBF" : " IEEE"));
            OldLayoutFile f = episodicFile(c.version, floats);
            // Set for every version, also those that ignore the telegraph settings. There the
            // defaults must replace 2.5 and 500, which could not be told apart if the parameters
            // were left unset.
            f.param(48, 1).param(17, 2.5f).param(40, 500).param(95, 1).param(113, 4);
            const OldConversion r = convertOld(f);
            ASSERT_TRUE(r.recognised);
            ASSERT_TRUE(r.ok) << r.code;
            const AbfHeader& h = r.header;
            EXPECT_EQ(h.signature, kAbfSignature);
            EXPECT_EQ(h.fileType, 3);
            EXPECT_EQ(h.legacyFloats, floats == OldFloats::FloatsMbf ? 1 : 0);
            // Compared exactly, since a version that lost its last bits in the MBF decoding could
            // fall on the wrong side of the 5.1999 switch.
            EXPECT_EQ(h.fileVersion, c.version);
            EXPECT_EQ(h.headerVersion, 1.65f);
            EXPECT_EQ(h.operationMode, ModeEpisodic);
            EXPECT_EQ(h.channelCount, 2);
            EXPECT_EQ(h.samplesPerSweep, 1024);
            EXPECT_EQ(h.sweepTotal, 3);
            // The total counts both channels: 3 sweeps * 1024 samples = 3072, that is 512 per
            // channel and sweep.
            EXPECT_EQ(h.acquiredSamples, 3072);
            EXPECT_EQ(h.dataSectionBlock, 2);
            // Sweeps of equal length need no synch array, so both its position and its size are
            // zero.
            EXPECT_EQ(h.synchArrayBlock, 0);
            EXPECT_EQ(h.synchArrayTotal, 0);
            // Early versions take the units from the labels: label 48 lands in entry 0 and label
            // 64 in entry 15. Later ones take the stored input units, and as only inputs 0 and 1
            // were given, entry 15 is blank there. Texts are padded with spaces to the width of
            // the field.
            EXPECT_EQ(text(h.channelUnits[0], 8), c.laterLayout ? "mV      " : "mVlab   ");
            EXPECT_EQ(text(h.channelUnits[15], 8), c.laterLayout ? "        " : "pAlab   ");
            EXPECT_EQ(text(h.channelNames[0], 10), "AI #0     ");
            EXPECT_EQ(text(h.outputUnits[0], 8), "mVout   ");
            // The user list goes into the old 80-character field and also into the per-output
            // list; for the latter only the first six characters are compared.
            EXPECT_EQ(text(h.oldListValues, 80), padded("1,2,3", 80));
            EXPECT_EQ(text(h.listValues[0], 6), std::string("1,2,3 "));
            if (c.telegraphStored) {
                EXPECT_EQ(h.autosampleEnable, 1);
                EXPECT_FLOAT_EQ(h.autosampleExtraGain, 2.5f);
                EXPECT_FLOAT_EQ(h.autosampleFilter, 500.0f);
                EXPECT_EQ(h.telegraphEnable[1], 1);
                // the telegraphed channel's display offset is not scaled by a zero offset
                EXPECT_FLOAT_EQ(h.instrumentScaleFactor[1], 4.0f);
            } else {
                EXPECT_EQ(h.autosampleEnable, 0);
                EXPECT_FLOAT_EQ(h.autosampleExtraGain, 1.0f);
                EXPECT_FLOAT_EQ(h.autosampleFilter, 100000.0f);
            }
            EXPECT_EQ(h.autosampleInstrument, 1);
        }
    }
}

// P[17] and P[40] are filled in as above, but P[48] is 3 and P[95] is left unset. The stored gain
// and filter must then give way to 1.0 and 100000, even though the version is past 5.1999.
TEST(OldStimulation, LaterVersionsWithoutTelegraphGetItsDefaults) {
    OldLayoutFile f = episodicFile(5.3f);
    f.param(48, 3).param(17, 2.5f).param(40, 500);
    const OldConversion r = convertOld(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.header.autosampleEnable, 0);
    EXPECT_FLOAT_EQ(r.header.autosampleExtraGain, 1.0f);
    EXPECT_FLOAT_EQ(r.header.autosampleFilter, 100000.0f);
}

// The size of P[90] gives the number of sub-sweeps and its sign the polarity: -4 becomes 4 with
// polarity 1, and 3 becomes 3 with polarity -1. Zero turns the subtraction off but still leaves
// one sub-sweep.
TEST(OldStimulation, LeakSubtraction) {
    struct Case {
        float code, interval, secondInterval;
        std::int16_t enable, subSweeps, polarity;
        float leakInterval;
    };
    // A positive interval also waits for the sweep itself: 1024 samples at 50 us = 51.2 ms, or at
    // the mean of both intervals when a second one is set.
    const Case cases[] = {
        {-4, 0, 0, 1, 4, 1, 0.0f},
        {3, 10, 0, 1, 3, -1, 61.2f},
        {3, 10, 100, 1, 3, -1, 86.8f},
        {0, -2, 0, 0, 1, -1, -2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        OldLayoutFile f = episodicFile(5.2f);
        f.param(90, c.code)
            .param(94, c.interval)
            .param(5, c.secondInterval)
            .param(91, 7)
            .param(93, 3);
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        const AbfHeader& h = r.header;
        // The same result has to appear in the old single fields and in entry 0 of the per-output
        // arrays.
        EXPECT_EQ(h.oldLeakEnable, c.enable);
        EXPECT_EQ(h.leakSubSweeps, c.subSweeps);
        EXPECT_EQ(h.oldLeakPolarity, c.polarity);
        EXPECT_EQ(h.leakEnable[0], c.enable);
        EXPECT_EQ(h.leakPolarity[0], c.polarity);
        EXPECT_EQ(h.leakSetting4464[0], 7);
        EXPECT_FLOAT_EQ(h.leakSettlingTime, 3.0f);
        EXPECT_FLOAT_EQ(h.leakInterval, c.leakInterval);
    }
}

// Epoch durations are stored over all channels and get divided by the channel count, here 2. An
// epoch whose first duration and step both come out as zero is switched off, whatever type it was
// given.
TEST(OldStimulation, EpochsPerChannelAndEmptyEpochs) {
    OldLayoutFile f = episodicFile(5.2f);
    f.param(86, 1).param(25, -60).param(26, 5).param(29, 1001).param(59, -3);  // epoch 0
    // This epoch starts with no duration but grows by 40 / 2 = 20 samples per sweep, so it must
    // keep its type.
    f.param(87, 2).param(56, 0).param(57, 40);                                 // epoch 1
    f.param(88, 1).param(43, 20).param(45, 1).param(80, 0);  // epoch 2: 1 / 2 channels = 0
    f.param(89, 1).param(83, 0).param(84, 0);                // epoch 3: nothing
    const OldConversion r = convertOld(f);
    ASSERT_TRUE(r.ok);
    const AbfHeader& h = r.header;
    const std::int16_t types[] = {1, 2, 0, 0};
    // The division drops the fraction towards zero: 1001 / 2 = 500 and, in the steps below, -3 / 2
    // = -1 rather than -2.
    const std::int16_t firstDurations[] = {500, 0, 0, 0};
    const std::int16_t durationSteps[] = {-1, 20, 0, 0};
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(h.oldEpochType[e], types[e]);
        EXPECT_EQ(h.oldEpochInitDuration[e], firstDurations[e]);
        EXPECT_EQ(h.oldEpochDurationStep[e], durationSteps[e]);
        EXPECT_EQ(h.epochType[0][e], types[e]);
        EXPECT_EQ(h.epochInitDuration[0][e], firstDurations[e]);
    }
    EXPECT_FLOAT_EQ(h.oldEpochInitLevel[0], -60.0f);
    EXPECT_FLOAT_EQ(h.oldEpochLevelStep[0], 5.0f);
    // Epoch 2 was switched off, yet its level from P[43] is still carried over.
    EXPECT_FLOAT_EQ(h.oldEpochInitLevel[2], 20.0f);
    // The old layout fills four epochs; the other entries of the array must be left off.
    for (int e = 4; e < 10; ++e) EXPECT_EQ(h.oldEpochType[e], 0);
    // Output 0 alone gets the waveform, while the source is set for both outputs.
    EXPECT_EQ(h.waveformEnable[0], 1);
    EXPECT_EQ(h.waveformSource[0], 1);
    EXPECT_EQ(h.waveformSource[1], 1);
    EXPECT_EQ(h.waveformEnable[1], 0);
}

// Before 5.0 the waveform is chosen by a kind in P[17], the parameter that holds the extra gain in
// later versions. The conversion has to turn each kind into epochs whose durations fit the sweep
// of 1000 samples.
TEST(OldStimulation, EarlyVersionWaveformKinds) {
    struct Case {
        float kind;
        std::int16_t types[4];
        float firstLevel, levelStep;
        std::int16_t firstDurations[4];
    };
    // One channel, 2 blocks per sweep: P[23] * 500 = 1000 samples.
    const Case cases[] = {
        // a step from the holding level P[31]
        {6, {2, 0, 0, 0}, -20.0f, 0.0f, {1000, 0, 0, 0}},
        // epochs from P[29], P[45] and the rest of the sweep; epoch 2 is off with kind 2
        {2, {1, 1, 0, 0}, 7.0f, 1.0f, {100, 900, 0, 0}},
        {4, {1, 1, 1, 0}, 7.0f, 1.0f, {100, 850, 50, 0}},
        {5, {2, 0, 2, 0}, 7.0f, 1.0f, {100, 0, 50, 0}},
        {1, {0, 0, 0, 0}, 7.0f, 1.0f, {1000, 0, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        OldLayoutFile f = episodicFile(4.5f);
        // P[47] = 0 means one channel, so the durations are not divided.
        f.param(47, 0).param(17, c.kind).param(31, -20).param(25, 7).param(26, 1);
        f.param(29, 100).param(45, 50).param(59, 0);
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        const AbfHeader& h = r.header;
        for (int e = 0; e < 4; ++e) {
            SCOPED_TRACE(e);
            EXPECT_EQ(h.oldEpochInitDuration[e], c.firstDurations[e]);
            EXPECT_EQ(h.oldEpochType[e], c.types[e]);
        }
        EXPECT_FLOAT_EQ(h.oldEpochInitLevel[0], c.firstLevel);
        EXPECT_FLOAT_EQ(h.oldEpochLevelStep[0], c.levelStep);
        EXPECT_EQ(h.samplingSequence[0], 0);  // P[31] is cleared once read
        EXPECT_EQ(h.channelCount, 1);
    }
}

// Each row changes one parameter of the 5.2 file and looks at one header field, so a failure
// points to a single mapping.
TEST(OldStimulation, SingleParameterFields) {
    struct Case {
        const char* what;
        int param;
        float value;
        // Returning a 64-bit integer lets fields of different types share one table; float fields
        // are cast, so their expected values must be whole numbers.
        std::function<std::int64_t(const AbfHeader&)> field;
        std::int64_t expected;
    };
    // Some values are translated rather than copied. Peak search 5 and 6 become -1 and 0 while 3
    // stays, smoothing is raised to at least 1, and 40000 wraps in 16 bits to 40000 - 65536 =
    // -25536.
    const Case cases[] = {
        {"output pulse settings", 19, 7, [](const AbfHeader& h) { return h.outPulseSetting1424; },
         7},
        {"output pulse on", 21, 3, [](const AbfHeader& h) { return h.outPulseEnable; }, 0},
        {"train pulses", 33, 5, [](const AbfHeader& h) { return h.trainPulses[0]; }, 5},
        {"train enabled", 33, 5, [](const AbfHeader& h) { return h.trainEnable[0]; }, 1},
        {"train level", 37, -30,
         [](const AbfHeader& h) { return std::int64_t(h.trainStepLevel[0]); }, -30},
        {"user list on", 58, 40, [](const AbfHeader& h) { return h.listEnable[0]; }, 1},
        {"user list parameter", 58, 40, [](const AbfHeader& h) { return h.listParameter[0]; }, 7},
        {"user list off", 58, 0, [](const AbfHeader& h) { return h.oldListEnable; }, 0},
        {"peak channel", 63, 1, [](const AbfHeader& h) { return h.peakChannel; }, 1},
        {"peak search 5", 65, 5, [](const AbfHeader& h) { return h.peakSearchMode; }, -1},
        {"peak search 6", 65, 6, [](const AbfHeader& h) { return h.peakSearchMode; }, 0},
        {"peak search 3", 65, 3, [](const AbfHeader& h) { return h.peakSearchMode; }, 3},
        {"peak polarity", 66, -1, [](const AbfHeader& h) { return h.peakPolarity; }, -1},
        {"peak smoothing 0", 67, 0, [](const AbfHeader& h) { return h.peakSmoothing; }, 1},
        {"peak smoothing 4", 67, 4, [](const AbfHeader& h) { return h.peakSmoothing; }, 4},
        {"trigger from P[18]", 18, 2, [](const AbfHeader& h) { return h.triggerSource; }, -2},
        {"display window", 72, 3, [](const AbfHeader& h) { return h.displayWindowStart222; }, 1025},
        {"display 208 from 16 bits", 64, 40000,
         [](const AbfHeader& h) { return h.displaySetting208; }, -25536},
        {"arithmetic", 0, 1, [](const AbfHeader& h) { return h.arithmeticOperator[0]; }, '+'},
        {"holding", 24, -70,
         [](const AbfHeader& h) { return std::int64_t(h.outputHoldingLevel[3]); }, -70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OldLayoutFile f = episodicFile(5.2f);
        f.param(c.param, c.value);
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(c.field(r.header), c.expected);
    }
}

TEST(OldStimulation, SweepLengthOfZeroIsRefused) {
    // The block count is cut to a whole number before it is checked, so 0.5 counts as 0 and is
    // refused like 0 and -1.
    const std::pair<float, bool> cases[] = {{0, false}, {0.5f, false}, {-1, false}, {1, true}};
    for (auto [blocks, accepted] : cases) {
        SCOPED_TRACE(blocks);
        OldLayoutFile f = episodicFile(5.2f);
        // Only 100 bytes, or 50 samples, remain after the data start, so the sweeps have to be
        // recounted by dividing by the sweep length. One block is accepted although not even one
        // sweep of 512 samples is complete.
        f.param(23, blocks).image().resize(2 * kBlock + 100);  // short as well: no division by zero
        const OldConversion r = convertOld(f);
        EXPECT_EQ(r.ok, accepted);
        if (!accepted) {
            EXPECT_EQ(r.code, kAbfNotAbfFile);
        }
    }
    OldLayoutFile early = episodicFile(4.9f);
    early.param(23, 0);  // early versions count at least one block
    const OldConversion r = convertOld(early);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.header.samplesPerSweep, 512);
}

// The header asks for three sweeps, but 2500 samples hold 2500 / 1024 = 2 whole ones. The other
// 452 samples are left out of the total, which becomes 2 * 1024 = 2048.
TEST(OldStimulation, AShortFileKeepsItsWholeSweeps) {
    OldLayoutFile f = episodicFile(5.2f);
    f.image().resize(2 * kBlock + 2 * 2500);  // 2 whole sweeps of 1024 and part of a third
    const OldConversion r = convertOld(f);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.header.sweepTotal, 2);
    EXPECT_EQ(r.header.acquiredSamples, 2048);
}

}  // namespace
