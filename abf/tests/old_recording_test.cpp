// Files of the event/gap-free recording layout converted into ABF headers.

#include <gtest/gtest.h>

#include "old_files.h"

namespace {

using testsupport::OldFloats;
using testsupport::OldLayout;
using testsupport::OldLayoutFile;

constexpr std::size_t kBlock = 512;

const char* floatsName(OldFloats f) { return f == OldFloats::FloatsMbf ? "MBF" : "IEEE"; }

// Two channels, three event sweeps of 1024 samples (all channels), data and sweep table placed
// where the version keeps them, the file padded to a whole block.
OldLayoutFile eventFile(float version, OldFloats floats) {
    // The reader divides the versions at this same value, and the cases 5.0998 and 5.0999 below
    // stand on either side of it.
    const bool sweepLengthInBlocks = version >= 5.0999f;
    OldLayoutFile f(OldLayout::LayoutRecording, version, floats);
    // Parameter 2 times parameter 3 gives the 3072 samples of the recording, and parameter 4 is
    // the sample interval.
    f.param(1, 2).param(2, 1024).param(3, 3).param(4, 50).param(17, 0.25f);
    // Parameter 52 comes back as the ADC range, and the 16 in parameter 54 as a resolution of
    // 32768, which is 2^15.
    f.param(11, sweepLengthInBlocks ? 2.0f : 1024.0f).param(52, 5).param(54, 16);
    // Names and units are written for every version although files before 5.1 do not use them, so
    // reading them too early shows in the header.
    f.inputName(0, "Vm").inputName(1, "Im").inputUnits(0, "mV").inputUnits(1, "pA");
    // Offset 16 holds the output unit, and 48 and 64 the units of the two inputs for versions that
    // do not store them elsewhere. The endings "out" and "lab" show which source a unit came from.
    f.label(16, "mVout").label(48, "mVlab").label(64, "pAlab");
    // Before 5.0 the table has block 2 and the data start at block 3. From 5.0 on the 12 blocks of
    // data come first, from block 2, and the table follows at block 14.
    const std::size_t table = version >= 5.0f ? 14 * kBlock : 2 * kBlock;
    const std::size_t data = version >= 5.0f ? 2 * kBlock : 3 * kBlock;
    for (std::size_t i = 0; i < 3072; ++i)
        f.image().putI16(data + 2 * i, static_cast<std::int16_t>(i));
    for (std::size_t s = 0; s < 3; ++s) f.image().putI16(table + 4 * s, 1);
    // Covers the blocks used in either arrangement.
    f.image().resize(16 * kBlock);
    return f;
}

TEST(OldRecording, EventFilesAcrossVersionsAndEncodings) {
    struct Case {
        float version;
        bool namesAndUnitsStored;
        bool dataFirst;
    };
    // The rows lie on both sides of the two version limits: 5.0, where data and table change
    // places, and 5.0999, where stored names, units and block-counted sweep lengths begin.
    const Case cases[] = {
        {4.9f, false, false},  {5.0f, false, true}, {5.0998f, false, true},
        {5.0999f, true, true}, {5.1f, true, true},  {5.2f, true, true},
    };
    for (const Case& c : cases) {
        for (OldFloats floats : {OldFloats::FloatsIeee, OldFloats::FloatsMbf}) {
            SCOPED_TRACE(testing::Message()
                         << "version " << c.version << " " << floatsName(floats));
            const OldConversion r = convertOld(eventFile(c.version, floats));
            ASSERT_TRUE(r.recognised);
            ASSERT_TRUE(r.ok) << r.code;
            const AbfHeader& h = r.header;
            EXPECT_EQ(h.signature, kAbfSignature);
            EXPECT_EQ(h.fileType, 2);
            EXPECT_EQ(h.legacyFloats, floats == OldFloats::FloatsMbf ? 1 : 0);
            // Exact comparison works for both encodings, because each keeps 24 significant bits
            // and the conversion loses none.
            EXPECT_EQ(h.fileVersion, c.version);
            // The header gets this fixed version whatever the file's own version is, which is kept
            // in fileVersion.
            EXPECT_EQ(h.headerVersion, 1.65f);
            EXPECT_EQ(h.operationMode, ModeVariableEvents);
            EXPECT_EQ(h.channelCount, 2);
            EXPECT_EQ(h.samplesPerSweep, 1024);
            EXPECT_EQ(h.acquiredSamples, 3072);
            EXPECT_EQ(h.sweepTotal, 3);
            EXPECT_EQ(h.synchArrayTotal, 3);
            EXPECT_EQ(h.preTriggerSamples, 768);
            EXPECT_EQ(h.sampleInterval, 50.0f);
            EXPECT_EQ(h.adcRange, 5.0f);
            EXPECT_EQ(h.adcResolution, 32768);
            EXPECT_EQ(h.dacResolution, 2048);
            // The block numbers must agree with the places eventFile chose; a mix-up would read
            // table entries as samples.
            EXPECT_EQ(h.dataSectionBlock, c.dataFirst ? 2 : 3);
            EXPECT_EQ(h.synchArrayBlock, c.dataFirst ? 14 : 2);
            EXPECT_EQ(text(h.channelNames[0], 10),
                      c.namesAndUnitsStored ? "Vm        " : "          ");
            EXPECT_EQ(text(h.channelUnits[0], 8), c.namesAndUnitsStored ? "mV      " : "mVlab   ");
            EXPECT_EQ(text(h.channelUnits[1], 8), c.namesAndUnitsStored ? "pA      " : "pAlab   ");
            EXPECT_EQ(text(h.outputUnits[0], 8), "mVout   ");
            EXPECT_EQ(text(h.outputUnits[1], 8), "        ");
            // The list holds the channels in sampling order, and -1 marks the first unused place
            // after them.
            EXPECT_EQ(h.samplingSequence[0], 0);
            EXPECT_EQ(h.samplingSequence[1], 1);
            EXPECT_EQ(h.samplingSequence[2], -1);
        }
    }
}

TEST(OldRecording, SweepLengthBeforeVersion51MustBeWholeBlocks) {
    struct Case {
        float stored;
        bool accepted;
        std::int32_t samplesPerSweep;
    };
    // 66048 is 65536 + 512, so its low 16 bits leave 512. 513 is one sample more than a block and
    // 100 less than one, and both are refused, as is 0.
    const Case cases[] = {
        {1536, true, 1536}, {66048, true, 512},  // only the low 16 bits count
        {0, false, 0},      {100, false, 0},
        {513, false, 0},    {-512, false, 0},  // a whole block count, but a negative sweep length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        OldLayoutFile f = eventFile(4.9f, OldFloats::FloatsIeee);
        // Replaces the 1024 that eventFile stored.
        f.param(11, c.stored);
        const OldConversion r = convertOld(f);
        ASSERT_EQ(r.ok, c.accepted);
        if (c.accepted)
            EXPECT_EQ(r.header.samplesPerSweep, c.samplesPerSweep);
        else
            EXPECT_EQ(r.code, kAbfNotAbfFile);
    }
}

TEST(OldRecording, SweepLengthInBlocksAboveFourIsOneBlock) {
    // Up to 4 the value is multiplied by 512, so 4 gives 2048. 4.5 shows that the limit applies
    // before the fraction is dropped; otherwise it would become 4 and also give 2048.
    const std::pair<float, std::int32_t> cases[] = {{8, 512}, {4, 2048}, {1, 512}, {4.5f, 512}};
    for (auto [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        OldLayoutFile f = eventFile(5.1f, OldFloats::FloatsIeee);
        f.param(11, stored);
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.header.samplesPerSweep, expected);
    }
}

TEST(OldRecording, TagCountFromTheTagBlock) {
    struct Case {
        float tagBlock;
        float storedCount;
        bool ok;
        std::int32_t tagTotal;
    };
    // Each row stores 7 as the count, so the result tells whether that parameter or the tag block
    // was used. Block 40 would begin at byte 20480 of a file with 8192.
    const Case cases[] = {
        {0, 7, true, 7},     // no tag block: the stored count stands
        {2, 7, true, 0},     // blocks below 3 hold no tags
        {12, 7, true, 513},  // the count at the start of the block, unsigned
        {40, 7, false, 0},   // beyond the end of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tagBlock);
        OldLayoutFile f = eventFile(5.1f, OldFloats::FloatsMbf);
        f.param(22, c.tagBlock).param(25, c.storedCount);
        // 513 has two different bytes, 1 and 2, so reading them in the wrong order would give 258.
        f.image().putI16(12 * kBlock, 513);
        const OldConversion r = convertOld(f);
        ASSERT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.code, kAbfHeaderReadError);
            continue;
        }
        EXPECT_EQ(r.header.tagTotal, c.tagTotal);
        // The block number is carried over unchanged even where it is too low to hold tags and the
        // count becomes 0.
        EXPECT_EQ(r.header.tagSectionBlock, static_cast<std::int32_t>(c.tagBlock));
    }
}

TEST(OldRecording, ChannelMapPlainAndReversed) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        OldLayoutFile f = eventFile(5.1f, OldFloats::FloatsIeee);
        // Parameter 30 turns the reversed map on, and parameter 31 gives the first channel
        // sampled.
        f.param(30, reversed ? 1.0f : 0.0f).param(31, 3);
        // All 16 inputs get distinct values, so an entry that lands in the wrong place can be
        // recognised.
        for (int i = 0; i < 16; ++i) {
            f.inputName(i, "n" + std::to_string(i)).inputUnits(i, "u" + std::to_string(i));
            f.param(96 + i, static_cast<float>(i));  // instrument offset
        }
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        const AbfHeader& h = r.header;
        if (reversed) {
            // Only the first eight channels are mirrored: input 0 goes to place 7 and input 7 to
            // place 0, and name, unit and offset move together.
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(h.channelToLogical[i], 7 - i);
                EXPECT_EQ(text(h.channelNames[7 - i], 10), padded("n" + std::to_string(i), 10));
                EXPECT_EQ(text(h.channelUnits[7 - i], 8), padded("u" + std::to_string(i), 8));
                EXPECT_EQ(h.instrumentOffset[7 - i], static_cast<float>(i));
            }
            // The upper eight have no logical channel in a reversed map, so the names stored for
            // them are replaced by defaults such as "AI #8" and their offsets by 0.
            for (int i = 8; i < 16; ++i) {
                EXPECT_EQ(h.channelToLogical[i], -1);
                EXPECT_EQ(text(h.channelNames[i], 10), padded("AI #" + std::to_string(i), 10));
                EXPECT_EQ(h.instrumentOffset[i], 0.0f);
            }
            // Inputs 0 and 1 land on 7 and 6 and are listed in rising order. The first channel of
            // 3 has no effect here; mirrored, it would have given 4 and 3.
            EXPECT_EQ(h.samplingSequence[0], 6);
            EXPECT_EQ(h.samplingSequence[1], 7);
        } else {
            for (int i = 0; i < 16; ++i) {
                EXPECT_EQ(h.channelToLogical[i], i);
                EXPECT_EQ(text(h.channelNames[i], 10), padded("n" + std::to_string(i), 10));
            }
            // In the plain map two channels starting at 3 are 3 and 4.
            EXPECT_EQ(h.samplingSequence[0], 3);
            EXPECT_EQ(h.samplingSequence[1], 4);
        }
        EXPECT_EQ(h.samplingSequence[2], -1);
    }
}

TEST(OldRecording, GapFreeFilesHaveOneSweepAndNoSweepTable) {
    struct Case {
        float version;
        std::int32_t dataSectionBlock;
    };
    // Before 5.0 the data follow room for 4 bytes per sweep-length chunk: 4 chunks here.
    const Case cases[] = {{4.9f, 3}, {5.0f, 2}, {5.2f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        OldLayoutFile f = eventFile(c.version, OldFloats::FloatsIeee);
        // Turns the event file into a gap-free one with four chunks of 1024 samples, 4096 in all.
        f.param(14, 1).param(3, 4).param(12, 2).param(13, 5);
        // The samples now take 16 blocks, so data from block 3 reach to block 19 and would not fit
        // into the 16 blocks eventFile provides.
        f.image().resize(20 * kBlock);
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        const AbfHeader& h = r.header;
        EXPECT_EQ(h.operationMode, ModeContinuous);
        EXPECT_EQ(h.sweepTotal, 1);
        // The table that eventFile wrote is still in the bytes, but a gap-free header must not
        // point to it.
        EXPECT_EQ(h.synchArrayTotal, 0);
        EXPECT_EQ(h.synchArrayBlock, 0);
        EXPECT_EQ(h.acquiredSamples, 4096);
        EXPECT_EQ(h.dataSectionBlock, c.dataSectionBlock);
        // Parameters 12 and 13 multiply with the 1024 as microseconds: 2 * 5 * 1024 * 1e-6 gives
        // 0.01024 seconds.
        EXPECT_FLOAT_EQ(h.secondsPerRun, 2 * 5 * 1024 * 1e-6f);
    }
}

TEST(OldRecording, EarlyVersionsKeepGainsInOtherParameters) {
    OldLayoutFile f = eventFile(4.9f, OldFloats::FloatsIeee);
    // The gain in parameter 48 is in thousandths, so 2000 becomes a scale factor of 2. Parameter
    // 60 is the display amplification, 61 the offset, 41 switches the telegraph on and 39 is its
    // extra gain.
    f.param(48, 2000).param(60, 4).param(61, 0.5f).param(41, 1).param(39, 2).param(31, 1);
    // The 9 stands out: if these parameters were read for a 4.9 file, it would replace the
    // expected gains below.
    f.param(112, 9).param(128, 9);  // not read before 5.1
    const OldConversion r = convertOld(f);
    ASSERT_TRUE(r.ok);
    const AbfHeader& h = r.header;
    EXPECT_FLOAT_EQ(h.instrumentScaleFactor[0], 2.0f);
    EXPECT_FLOAT_EQ(h.instrumentScaleFactor[1], 1.0f);
    EXPECT_FLOAT_EQ(h.instrumentScaleFactor[15], 2.0f);
    EXPECT_FLOAT_EQ(h.displayAmplification[0], 4.0f);
    // offset * range / scale / amplification, and channel 0 is the telegraphed one (P[31] is
    // cleared before 5.1) with its extra gain of 2.
    EXPECT_FLOAT_EQ(h.displayOffset[0], 0.5f * 5.0f / 2.0f / 4.0f / 2.0f);
    // The offset above works out as 0.5 * 5 / 2 / 4 / 2 = 0.15625, with the telegraph gain as the
    // last divisor.
    EXPECT_EQ(h.autosampleEnable, 1);
    EXPECT_EQ(h.autosampleChannel, 0);
    EXPECT_EQ(h.telegraphEnable[0], 1);
    EXPECT_FLOAT_EQ(h.telegraphExtraGain[0], 2.0f);
}

// Text written on DOS machines before version 1.4 is brought to the ANSI code page.
TEST(OldRecording, VersionFixesByVersion) {
    struct Case {
        float version;
        bool oemText;
    };
    // The conversion still applies to 1.4 itself and no longer to 1.45, so these two rows enclose
    // the limit.
    const Case cases[] = {{1.3f, true}, {1.4f, true}, {1.45f, false}, {5.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        OldLayoutFile f = eventFile(c.version, OldFloats::FloatsMbf);
        // The literal is split after the escape because b and e are hexadecimal digits and would
        // be taken as part of it. The V in the other two strings is not one, so they need no
        // split.
        f.comment(
             "\x81"
             "ber")
            .label(48, "\x81V")
            .inputUnits(0, "\x81V");
        const OldConversion r = convertOld(f);
        ASSERT_TRUE(r.ok);
        const AbfHeader& h = r.header;
        // Byte 0x81 is a small u with umlaut in code page 437 and 0xFC in the ANSI page; later
        // files keep the byte as it is.
        const char expected = c.oemText ? '\xFC' : '\x81';
        // The comment is stored in two header fields, and both must get the converted text.
        EXPECT_EQ(h.oldComment[0], expected);
        EXPECT_EQ(h.fileComment[0], expected);
        EXPECT_EQ(h.channelUnits[0][0], expected);
        // For the same interval of 50 the early files give 0.8192 and the later ones 819.2, a
        // thousand times as much, with the limit at the same version as for the text.
        EXPECT_FLOAT_EQ(h.statisticsPeriod, c.oemText ? 16384 * 50 * 1e-6f : 50 * 16.384f);
        // These two values do not depend on the version.
        EXPECT_EQ(h.externalTagType, 2);
        EXPECT_EQ(h.bellEnable[0], 0);
    }
}

}  // namespace
