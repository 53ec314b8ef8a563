/*
 * Checks the ABF header functions against fixed byte offsets, so that a field moved inside the
 * struct shows up even where code using its name would still agree. Helpers build a zeroed, random
 * or consistent 2048-byte record, and the tests then pass it through the derived quantities, the
 * layout test, promotion, demotion and the defaults. The layout decision drives the rest:
 * promotion asks it of its source, while demotion and initialisation depend on what the
 * destination already holds. A destination must therefore be filled before those two calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "abf/abf.h"

namespace {

// Raw access by file offset, independent of the struct's field names.
const unsigned char* raw(const AbfHeader& h) { return reinterpret_cast<const unsigned char*>(&h); }
unsigned char* raw(AbfHeader& h) { return reinterpret_cast<unsigned char*>(&h); }
// Copies the bytes out instead of casting the pointer, because many offsets used here, such as 122
// or 2074, are not multiples of four and a direct float or 32-bit read would be misaligned.
template <typename T>
T at(const AbfHeader& h, std::size_t offset) {
    T v;
    std::memcpy(&v, raw(h) + offset, sizeof v);
    return v;
}
// Takes exactly n bytes and does not stop at a NUL, so blank padding and zero fill both take part
// in a comparison.
std::string text(const AbfHeader& h, std::size_t offset, std::size_t n) {
    return std::string(reinterpret_cast<const char*>(raw(h)) + offset, n);
}

// With dataSectionBlock at 0 this counts as an extended record, so using it as a destination
// selects the full 6144-byte path.
AbfHeader zeroHeader() {
    AbfHeader h;
    std::memset(&h, 0, sizeof h);
    return h;
}

// The same seed gives the same bytes on each run. Float fields may come out as NaN, which compares
// unequal to itself, so float fields left random have to be compared with memcmp.
AbfHeader randomHeader(unsigned seed) {
    AbfHeader h;
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < sizeof h; ++i) raw(h)[i] = static_cast<unsigned char>(rng());
    return h;
}

// A consistent 2048-byte record: every field that the layout conversion derives or clamps holds
// a value that survives the round trip.
AbfHeader oldRecord(unsigned seed, std::int16_t activeOutput) {
    AbfHeader h = randomHeader(seed);
    h.signature = kAbfSignature;
    h.fileVersion = 1.5f;
    h.headerVersion = 1.5f;
    h.headerSize = 2048;
    // Block 12 together with version 1.5 makes isExtendedHeader answer false; the conversions then
    // treat this as a 2048-byte record despite the random bytes behind it.
    h.dataSectionBlock = 12;
    h.activeOutput = activeOutput;
    h.oldWaveformSource = 2;
    h.oldTrainEnable = 1;
    h.oldTrainOutput = 0;
    // For output 1 the train is switched off but still names output 1, so the train group matches
    // the active output in both variants.
    if (activeOutput == 1) h.oldTrainEnable = 0, h.oldTrainOutput = 1;
    for (std::size_t e = 0; e < kEpochCount; ++e) {
        // Stays below the 30000 at which demotion clamps, for example 7000 for epoch 7, so the
        // value returns unchanged.
        h.oldEpochInitDuration[e] = static_cast<std::int16_t>(e * 1000);
        // Negative steps reveal a widening to 32 bits that loses the sign: epoch 3 holds -8.
        h.oldEpochDurationStep[e] = static_cast<std::int16_t>(-5 - static_cast<int>(e));
    }
    h.oldWaveformFileSweep = 17;
    h.autosampleChannel = 9;
    h.manualInfoStrategy = 3;
    h.manualInfoFlag368 = 1;
    return h;
}

TEST(HeaderQuantities, SampleSize) {
    // Format 0 takes two bytes per sample; every other value tried, including the negative one,
    // takes four.
    for (auto [format, size] : {std::pair{0, 2u}, {1, 4u}, {2, 4u}, {-1, 4u}}) {
        AbfHeader h = zeroHeader();
        h.dataFormat = static_cast<std::int16_t>(format);
        EXPECT_EQ(sampleSize(h), size) << format;
    }
}

TEST(HeaderQuantities, DataSectionOffsetSkipsOnlyInContinuousMode) {
    struct Case {
        std::int16_t mode, format;
        // Block 12 times 512 bytes is 6144. In mode 3 the 10 skipped samples add 10 * 2 = 20 bytes
        // for format 0 and 10 * 4 = 40 for format 1; the other modes ignore them.
        std::uint32_t expected;
    } cases[] = {{3, 0, 6144 + 20}, {3, 1, 6144 + 40}, {1, 0, 6144}, {5, 1, 6144}, {2, 0, 6144}};
    for (const Case& c : cases) {
        AbfHeader h = zeroHeader();
        h.dataSectionBlock = 12;
        h.skippedSamples = 10;
        h.operationMode = c.mode;
        h.dataFormat = c.format;
        EXPECT_EQ(dataSectionOffset(h), c.expected) << c.mode << " " << c.format;
    }
}

TEST(HeaderQuantities, EffectiveSampleIntervalMakesWholeTenthsPerScan) {
    struct Case {
        std::int16_t channels;
        float interval;
        // Channels times interval is rounded to a whole tenth, then divided by the channels again.
        // For 3 channels at 33.34 the scan is 100.02, or 1000.2 tenths, which rounds to 1000 and
        // gives 1000 / 30. For 2 channels at 12.34 it is 246.8 tenths, rounded to 247, giving 247
        // / 20.
        double expected;
    } cases[] = {
        {3, 33.3f, 999.0 / 30},
        {3, 33.34f, 1000.0 / 30},
        {1, 100.0f, 100.0},
        {2, 12.34f, 247.0 / 20},
        {16, 6.25f, 1000.0 / 160},
        {0, 50.0f, 50.0},  // no channel count: one channel, never a division by zero
    };
    for (const Case& c : cases) {
        AbfHeader h = zeroHeader();
        h.channelCount = c.channels;
        h.sampleInterval = c.interval;
        h.secondSampleInterval = c.interval * 2;
        EXPECT_EQ(effectiveSampleInterval(h, 1), c.expected) << c.channels << " " << c.interval;
        // The second interval takes the same guard: the row with no channels must not divide by
        // zero here either.
        EXPECT_TRUE(std::isfinite(effectiveSampleInterval(h, 2)));
    }
    AbfHeader h = zeroHeader();
    h.channelCount = 1;
    h.sampleInterval = 100;
    h.secondSampleInterval = 200;
    EXPECT_EQ(effectiveSampleInterval(h, 2), 200.0);
}

TEST(HeaderLayout, WhichRecordsAreExtended) {
    struct Case {
        const char* name;
        std::int32_t block;
        bool signature;
        float version;
        std::int32_t size;
        // Blocks 13 and 9 are extended by position alone, whatever the signature, version and size
        // say. From 10 to 12 those three decide together, and each of the last three rows spoils
        // just one of them.
        bool extended;
    } cases[] = {
        {"all zero", 0, false, 0.0f, 0, true},
        {"data beyond block 12", 13, false, 1.5f, 2048, true},
        {"data below block 10", 9, true, 1.5f, 2048, true},
        {"current at 12", 12, true, 1.65f, 6144, true},
        {"newer at 10", 10, true, 1.8f, 6144, true},
        {"version 1.5 at 12", 12, true, 1.5f, 6144, false},
        {"no signature at 10", 10, false, 1.65f, 6144, false},
        {"size 2048 at 11", 11, true, 1.65f, 2048, false},
    };
    for (const Case& c : cases) {
        AbfHeader h = zeroHeader();
        h.dataSectionBlock = c.block;
        h.signature = c.signature ? kAbfSignature : 0;
        h.headerVersion = c.version;
        h.headerSize = c.size;
        EXPECT_EQ(isExtendedHeader(h), c.extended) << c.name;
    }
}

TEST(HeaderLayout, PromotingAnExtendedRecordCopiesEverything) {
    AbfHeader source = randomHeader(1);
    source.dataSectionBlock = 0;  // extended whatever else it holds
    // Filled from another seed, so a byte that promotion leaves out differs from the source
    // instead of matching by luck.
    AbfHeader promoted = randomHeader(2);
    promoteHeader(promoted, source);
    EXPECT_EQ(std::memcmp(&promoted, &source, sizeof source), 0);
}

TEST(HeaderLayout, PromotionMovesSingleOutputFieldsIntoTheirOutput) {
    for (std::int16_t active : {0, 1}) {
        SCOPED_TRACE(active);
        AbfHeader source = oldRecord(3, active);
        source.oldTrainOutput = active;
        // Starts as random bytes, so the zeros expected further down must have been written by
        // promotion.
        AbfHeader w = randomHeader(4);
        promoteHeader(w, source);
        const int a = active, other = 1 - active;

        // Bytes 36 to 367 sit at the same place in both layouts and are carried over as they are.
        // The version at offset 32 lies before this range because promotion rewrites it.
        EXPECT_EQ(std::memcmp(raw(w) + 36, raw(source) + 36, 368 - 36), 0);
        EXPECT_EQ(w.headerVersion, 1.65f);
        EXPECT_EQ(w.headerSize, 6144);
        EXPECT_EQ(at<std::int32_t>(w, 2048 + 4 * a), source.oldWaveformFileBlock);
        EXPECT_EQ(at<std::int32_t>(w, 2056 + 4 * a), source.oldWaveformFileSweeps);
        EXPECT_EQ(at<std::int16_t>(w, 2296 + 2 * a), 1);
        EXPECT_EQ(at<std::int16_t>(w, 2300 + 2 * a), 2);
        EXPECT_EQ(at<std::int16_t>(w, 2304 + 2 * a), source.oldInterSweepLevel);
        // Each output has ten 16-bit entries, hence the stride of 20 bytes: for output 1 the last
        // entry is at 2308 + 20 + 18 = 2346.
        EXPECT_EQ(at<std::int16_t>(w, 2308 + 20 * a + 2 * 9), source.oldEpochType[9]);
        // The 16-bit durations widen to 32 bits here, so the stride per output doubles to 40
        // bytes. Epoch 7 holds 7 * 1000.
        EXPECT_EQ(at<std::int32_t>(w, 2508 + 40 * a + 4 * 7), 7000);
        EXPECT_EQ(at<std::int32_t>(w, 2588 + 40 * a + 4 * 3), -8);  // sign-extended
        EXPECT_EQ(at<std::int32_t>(w, 2724 + 4 * a), 17);
        // The old 84 characters land at the start of the 256 bytes that each output has in the
        // extended layout.
        EXPECT_EQ(text(w, 2736 + 256 * a, 84), text(source, 1634, 84));
        EXPECT_EQ(at<std::int32_t>(w, 3264 + 4 * a), source.oldTrainPulses);
        // Compared as bytes because the random source may hold a NaN at 1746.
        EXPECT_EQ(std::memcmp(raw(w) + 3312 + 4 * a, raw(source) + 1746, 4), 0);
        EXPECT_EQ(at<std::int16_t>(w, 4464 + 2 * a), source.oldLeakSetting1940);
        EXPECT_EQ(text(w, 3376 + 256 * a, 80), text(source, 1764, 80));
        EXPECT_EQ(text(w, 5154, 56), text(source, 310, 56));
        EXPECT_EQ(at<std::int16_t>(w, 368), 1);
        // The single old setting goes to the entry of the channel named by autosampleChannel,
        // which oldRecord sets to 9.
        EXPECT_EQ(at<std::int16_t>(w, 4512 + 2 * 9), source.autosampleEnable);
        EXPECT_EQ(std::memcmp(raw(w) + 4704 + 4 * 9, raw(source) + 276, 4), 0);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(at<float>(w, 2074 + 4 * i), 1.0f);
            EXPECT_EQ(at<float>(w, 2090 + 4 * i), 0.0f);
        }
        // The other output, and everything not mapped, starts from zero.
        EXPECT_EQ(at<std::int16_t>(w, 2300 + 2 * other), 0);
        EXPECT_EQ(at<std::int32_t>(w, 3264 + 4 * other), 0);
        EXPECT_EQ(at<float>(w, 3304 + 4 * a), 0.0f);  // 1742 is never carried
        // The comment field at 5154 has 128 bytes; the old one fills 56, so the remaining 72 begin
        // at 5210.
        EXPECT_EQ(text(w, 5210, 72), std::string(72, '\0'));
    }
}

TEST(HeaderLayout, PromotionCopiesGroupsOnlyForTheirOutput) {
    // Train settings belong to oldTrainOutput; an out-of-range activeOutput counts as output 0
    // but carries no leak or user-list settings.
    AbfHeader source = oldRecord(5, 0);
    // The train now names output 1 while output 0 is active. oldTrainEnable is still 1, so the
    // zeros below mean the group was dropped and not that it was off already.
    source.oldTrainOutput = 1;
    AbfHeader w;
    promoteHeader(w, source);
    EXPECT_EQ(w.trainEnable[0], 0);
    EXPECT_EQ(w.trainEnable[1], 0);
    EXPECT_EQ(w.trainPulses[0], 0);
    EXPECT_EQ(w.leakSetting4464[0], source.oldLeakSetting1940);

    source.activeOutput = 7;
    source.oldTrainOutput = 0;
    source.oldLeakEnable = 1;
    // Channels run from 0 to 15, so 16 matches none of them and no telegraph entry may be switched
    // on.
    source.autosampleChannel = 16;
    // w still holds the first promotion's result, so settings that no longer apply have to be
    // cleared and not merely left unwritten.
    promoteHeader(w, source);
    EXPECT_EQ(w.trainPulses[0], source.oldTrainPulses);
    EXPECT_EQ(w.leakEnable[0], 0);
    EXPECT_EQ(w.listParameter[0], 0);
    EXPECT_EQ(w.waveformEnable[0], 1);
    for (std::size_t k = 0; k < kChannelCount; ++k) EXPECT_EQ(w.telegraphEnable[k], 0);
}

TEST(HeaderLayout, OldRecordSurvivesPromotionAndDemotion) {
    for (std::int16_t active : {0, 1}) {
        for (unsigned seed : {11u, 12u, 13u}) {
            SCOPED_TRACE(seed);
            AbfHeader original = oldRecord(seed, active);
            AbfHeader w;
            promoteHeader(w, original);
            // Built from another seed, so a match with the source record can come only from
            // demotion. Being a 2048-byte record, it also limits demotion to the first 2048 bytes.
            AbfHeader back = oldRecord(seed + 100, 0);  // a 2048-byte record of the caller
            AbfHeader untouched = back;
            demoteHeader(back, w);
            EXPECT_EQ(std::memcmp(&back, &original, kOldHeaderSize), 0);
            EXPECT_EQ(std::memcmp(raw(back) + 2048, raw(untouched) + 2048, 4096), 0);
        }
    }
}

TEST(HeaderLayout, DemotionIntoAnExtendedRecordCopiesEverythingAndRefillsOldFields) {
    AbfHeader w = zeroHeader();
    abfInitHeader(&w);
    w.activeOutput = 1;
    w.waveformEnable[1] = 1;
    w.waveformSource[1] = 2;
    // Too large for the old 16-bit field; demotion stores 30000 in its place, and likewise for the
    // sweep number 65000 below.
    w.epochInitDuration[1][4] = 40000;
    w.waveformFileSweep[1] = 65000;
    w.trainEnable[1] = 1;
    w.trainStepLevel[1] = 2.5f;
    w.trainPulses[1] = 99;
    w.leakPolarity[1] = -1;
    // Copies 68 bytes without a terminator, so the blanks from abfInitHeader remain behind them.
    // The old field takes the first 56.
    std::memcpy(w.fileComment,
                "a comment that is longer than the fifty-six characters of the old one", 68);
    AbfHeader record = zeroHeader();
    demoteHeader(record, w);

    EXPECT_EQ(std::memcmp(raw(record) + 2048, raw(w) + 2048, 4096), 0);
    EXPECT_EQ(record.headerSize, 6144);
    EXPECT_EQ(record.activeOutput, 1);
    EXPECT_EQ(record.oldWaveformSource, 2);
    EXPECT_EQ(record.oldEpochInitDuration[4], 30000);
    EXPECT_EQ(record.oldWaveformFileSweep, 30000);
    EXPECT_EQ(record.oldTrainEnable, 1);
    EXPECT_EQ(record.oldTrainOutput, 1);
    EXPECT_EQ(record.oldTrainStepLevel, 2.5f);
    EXPECT_EQ(record.oldTrainPulses, 0);  // not filled on demotion
    EXPECT_EQ(record.oldLeakPolarity, -1);
    EXPECT_EQ(text(record, 310, 56), text(w, 5154, 56));

    // Promoting the demoted record keeps the clamped value.
    record.dataSectionBlock = 12;
    // Turns the record into a 2048-byte one for isExtendedHeader. Without this, promotion would
    // copy the extended half and return 40000 instead of rebuilding from the clamped old field.
    record.headerVersion = 1.5f;
    AbfHeader again;
    promoteHeader(again, record);
    EXPECT_EQ(again.epochInitDuration[1][4], 30000);
}

TEST(HeaderLayout, DemotionFallsBackToOutput0WithoutStimulusOnOutput1) {
    AbfHeader w = zeroHeader();
    abfInitHeader(&w);
    // Output 1 is active but has nothing enabled, so demotion describes output 0 and takes its
    // level 11, not 22.
    w.activeOutput = 1;
    w.interSweepLevel[0] = 11;
    w.interSweepLevel[1] = 22;
    AbfHeader record = zeroHeader();
    demoteHeader(record, w);
    EXPECT_EQ(record.activeOutput, 0);
    EXPECT_EQ(record.oldInterSweepLevel, 11);

    // The digital setting alone counts as a stimulus and is enough to keep the active output at 1.
    w.digitalEnable = 1;
    demoteHeader(record, w);
    EXPECT_EQ(record.activeOutput, 1);
    EXPECT_EQ(record.oldInterSweepLevel, 22);
}

TEST(HeaderLayout, DemotionIntoAnOldRecordMarksIt) {
    AbfHeader w = zeroHeader();
    abfInitHeader(&w);
    // Differs from the destination's 1.5, so the check below shows that demotion sets the old
    // version and does not carry this one over.
    w.fileVersion = 1.65f;
    AbfHeader record = oldRecord(21, 0);
    AbfHeader before = record;
    demoteHeader(record, w);
    EXPECT_EQ(record.fileVersion, 1.5f);
    EXPECT_EQ(record.headerVersion, 1.5f);
    EXPECT_EQ(record.headerSize, 2048);
    // The mode comes from abfInitHeader, which shows that ordinary fields are carried over while
    // the version and size fields keep their old-layout values.
    EXPECT_EQ(record.operationMode, 3);
    EXPECT_EQ(std::memcmp(raw(record) + 2048, raw(before) + 2048, 4096), 0);
}

TEST(HeaderDefaults, NewHeaderByOffset) {
    // Random bytes beforehand mean that each default, including the zeros, has to be written by
    // abfInitHeader.
    AbfHeader h = randomHeader(7);
    h.dataSectionBlock = 0;  // the caller's record is a 6144-byte one
    abfInitHeader(&h);

    EXPECT_EQ(text(h, 0, 4), "ABF ");
    struct I16 {
        std::size_t offset;
        std::int16_t value;
    } i16s[] = {{8, 3},     {36, 1},   {120, 1},       {198, 1},  {200, 1},      {202, 1},
                {204, 1},   {206, 1},  {212, 0},       {230, 1},  {260, 2},      {1846, 1},
                {1850, -2}, {1860, 1}, {1862, -2},     {1938, 2}, {1980, 64},    {2028, -1},
                {2032, 2},  {4832, 1}, {378 + 30, 15}, {410, 0},  {410 + 2, -1}, {410 + 30, -1},
                {1968, 0},  {1970, 0}, {1972, 1},      {1974, 1}, {1976, 1},     {1978, 1},
                {4460, 1},  {4462, 1}, {100, 0},       {14, 0}};
    // The offset is printed on failure because the loop gives every entry the same source line.
    for (const I16& c : i16s) EXPECT_EQ(at<std::int16_t>(h, c.offset), c.value) << c.offset;
    struct I32 {
        std::size_t offset;
        std::int32_t value;
    } i32s[] = {{10, 0},      {16, 0},   {40, 12},     {138, 512},  {142, 16},
                {146, 1},     {214, 10}, {218, 16384}, {238, 5},    {252, 32768},
                {256, 32768}, {1876, 3}, {1982, 1},    {2034, 6144}};
    for (const I32& c : i32s) EXPECT_EQ(at<std::int32_t>(h, c.offset), c.value) << c.offset;
    struct F32 {
        std::size_t offset;
        float value;
    } f32s[] = {{4, 1.65f},        {32, 1.65f},       {122, 100.0f},  {244, 10.24f},
                {248, 10.24f},     {234, 1.0f},       {1882, 100.0f}, {1886, -100.0f},
                {1894, 1.0f},      {1902, 1.0f},      {2022, 0.1f},   {730 + 60, 1.0f},
                {794, 1.0f},       {922 + 8, 0.1f},   {1050, 1.0f},   {1178 + 60, 100000.0f},
                {4576 + 60, 1.0f}, {4640, 100000.0f}, {858, 0.0f},    {1378 + 12, 20.0f},
                {2074 + 12, 1.0f}, {2090, 0.0f},      {2708, 1.0f},   {2712, 1.0f}};
    // Exact comparison works because the defaults are stored as these same float values, with no
    // arithmetic in between.
    for (const F32& c : f32s) EXPECT_EQ(at<float>(h, c.offset), c.value) << c.offset;

    // Names are ten bytes, padded with blanks and without a terminator; entry 15 therefore starts
    // 150 bytes further on.
    EXPECT_EQ(text(h, 442, 10), "AI #0     ");
    EXPECT_EQ(text(h, 442 + 150, 10), "AI #15    ");
    EXPECT_EQ(text(h, 602 + 8 * 3, 8), "pA      ");
    EXPECT_EQ(text(h, 1306 + 30, 10), "AO #3     ");
    EXPECT_EQ(text(h, 1346 + 8, 8), "mV      ");
    EXPECT_EQ(text(h, 1910, 2), "+ ");
    struct Blank {
        std::size_t offset, length;
    } blanks[] = {{294, 16}, {1764, 80}, {1912, 8}, {2736, 512}, {3376, 1024}, {5154, 128}};
    for (const Blank& b : blanks) {
        EXPECT_EQ(text(h, b.offset, b.length), std::string(b.length, ' ')) << b.offset;
    }
    EXPECT_EQ(text(h, 310, 56), std::string(56, ' '));  // demotion copies the blank comment
    // The comment field ends at 5154 + 128 = 5282, and 862 more bytes reach the end of the record
    // at 6144.
    EXPECT_EQ(text(h, 5282, 862), std::string(862, '\0'));
    EXPECT_TRUE(isExtendedHeader(h));
}

TEST(HeaderDefaults, OldRecordGetsTheFirst2048Bytes) {
    // The layout is read from the caller's record before the defaults go in, so this one must stay
    // a 2048-byte record and keep its upper 4096 bytes.
    AbfHeader record = oldRecord(31, 0);
    AbfHeader before = record;
    abfInitHeader(&record);
    EXPECT_EQ(record.headerSize, 2048);
    EXPECT_EQ(record.fileVersion, 1.5f);
    EXPECT_EQ(record.samplesPerSweep, 512);
    EXPECT_EQ(std::memcmp(raw(record) + 2048, raw(before) + 2048, 4096), 0);
}

}  // namespace
