/*
 * Covers the repairs made to a header in memory once it has been read. normaliseReadHeader puts
 * unusable settings back to defaults, stamps the current layout and, for older versions, moves the
 * fields that described a single output into the arrays with one entry per output.
 * applyVersionFixes is tested apart, with repairs that depend on the file's version. The headers
 * start as zeros, so a nonzero result comes from the test's own setup or from a repair.
 */
#include "header_repair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

AbfHeader zeroHeader() {
    AbfHeader h;
    std::memset(&h, 0, sizeof h);
    return h;
}

TEST(HeaderRepair, FixTwoDigitYear) {
    // Years below 80 belong to 20xx and the others to 19xx: 791231 becomes 20791231, but 800101
    // becomes 19800101. 1030115 holds the year as 103 counted from 1900, so adding 19000000 gives
    // 20030115. A date that already has a four-digit year is left alone.
    const struct {
        std::int32_t date;
        std::int32_t fixed;
    } cases[] = {
        {970815, 19970815}, {30115, 20030115},  {1030115, 20030115}, {20030115, 20030115},
        {0, 20000000},      {791231, 20791231}, {800101, 19800101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(fixTwoDigitYear(c.date), c.fixed);
    }
}

TEST(HeaderRepair, NormaliseRepairsRangesAndStampsTheLayout) {
    AbfHeader h = zeroHeader();
    h.fileVersion = 1.65f;
    h.fileType = 7;
    h.legacyFloats = 1;
    // The block is plausible by itself, but with a negative count both fields are expected to be
    // cleared together.
    h.synchArrayBlock = 7;
    h.synchArrayTotal = -3;
    h.adcRange = -1.0f;
    // Tiny but positive, so it is kept, while the negative adcRange is replaced by 10.
    h.dacRange = 1e-9f;
    h.trialTriggerSource = 0;
    std::memcpy(h.arithmeticOperator, "x!", 2);
    h.arithmeticExpression = 5;
    h.startDate = 970815;
    h.waveformEnable[1] = 1;
    h.waveformFileSweep[0] = -1;
    normaliseReadHeader(h, 1.65f);

    EXPECT_EQ(h.synchArrayBlock, 0);
    EXPECT_EQ(h.synchArrayTotal, 0);
    EXPECT_EQ(h.adcRange, 10.0f);
    EXPECT_EQ(h.dacRange, 1e-9f);
    // The header versions describe two things: headerVersion is the layout now held in memory,
    // while fileVersion stays what the file said. Type and float kind are likewise reset to those
    // of a current file.
    EXPECT_EQ(h.headerVersion, 1.65f);
    EXPECT_EQ(h.headerSize, 6144);
    EXPECT_EQ(h.fileType, 1);
    EXPECT_EQ(h.legacyFloats, 0);
    EXPECT_EQ(h.fileVersion, 1.65f);
    EXPECT_EQ(h.trialTriggerSource, -1);
    EXPECT_EQ(h.setting2022, 0.1f);
    EXPECT_EQ(h.leakPolarity[0], 1);
    EXPECT_EQ(h.leakPolarity[1], 1);
    EXPECT_EQ(h.waveformFileSweep[0], 0);
    // Output 0 is not enabled, so its source gets the default.
    EXPECT_EQ(h.waveformSource[0], 1);
    EXPECT_EQ(h.waveformSource[1], 0);  // enabled, so left alone
    EXPECT_EQ(h.peakSmoothing, 1);
    EXPECT_EQ(h.setting1980, 64);
    EXPECT_EQ(h.setting1982, 1);
    EXPECT_EQ(std::string(h.arithmeticOperator, 2), "+ ");
    EXPECT_EQ(h.arithmeticExpression, 0);
    EXPECT_EQ(h.startDate, 19970815);
}

TEST(HeaderRepair, NormaliseKeepsValidSettings) {
    AbfHeader h = zeroHeader();
    h.synchArrayBlock = 20;
    h.synchArrayTotal = 4;
    h.trialTriggerSource = -3;
    std::memcpy(h.arithmeticOperator, "- ", 2);
    h.arithmeticExpression = 1;
    // Nonzero, so it counts as set. The default of 64 for setting1980 comes in only when
    // setting1982 is 0, as in the test above; here setting1980 is expected to stay 0.
    h.setting1982 = 9;
    normaliseReadHeader(h, 1.65f);
    EXPECT_EQ(h.synchArrayBlock, 20);
    EXPECT_EQ(h.synchArrayTotal, 4);
    EXPECT_EQ(h.trialTriggerSource, -3);
    EXPECT_EQ(std::string(h.arithmeticOperator, 2), "- ");
    EXPECT_EQ(h.arithmeticExpression, 1);
    EXPECT_EQ(h.setting1980, 0);
}

// A header whose older single-output fields describe output 1.
AbfHeader olderHeader(float version) {
    AbfHeader h = zeroHeader();
    h.fileVersion = version;
    h.fileType = 1;
    // An index into the arrays with one entry per output: the old fields should land in entry 1,
    // and entry 0 is the other output.
    h.activeOutput = 1;
    h.oldWaveformSource = 2;
    h.oldWaveformFileSweeps = 4;
    h.oldInterSweepLevel = -7;
    h.oldEpochInitDuration[3] = -20;
    h.oldWaveformFileSweep = -2;
    std::memcpy(h.oldWaveformFilePath, "C:\\STIM.ABF", 11);
    // Matches activeOutput, which is the condition for the train fields to be moved.
    h.oldTrainOutput = 1;
    h.oldTrainEnable = 1;
    h.oldTrainPulses = 10;
    h.oldTrainPostDuration = 100.0f;
    h.oldLeakEnable = 1;
    h.oldLeakPolarity = -1;
    std::memcpy(h.oldListValues, "1,2,3", 5);
    std::memcpy(h.oldComment, "cell 3", 6);
    // Names the channel whose telegraph entry receives the autosample settings, here entry 2.
    h.autosampleChannel = 2;
    h.autosampleEnable = 1;
    h.autosampleExtraGain = 5.0f;
    h.manualInfoStrategy = 3;
    // Stale values of the other output, to be cleared.
    h.waveformFileSweeps[0] = 9;
    h.epochType[0][0] = 3;
    h.waveformFileBlock[0] = 11;
    // Filled beyond what the upgrade writes, so the checks can find exactly where clearing stops.
    std::memset(h.waveformFilePath[0], 'Z', 256);
    std::memset(h.fileComment, 'Q', sizeof h.fileComment);
    return h;
}

TEST(HeaderRepair, UpgradeMovesTheActiveOutputAndClearsTheOther) {
    AbfHeader h = olderHeader(1.6f);
    normaliseReadHeader(h, 1.6f);

    EXPECT_EQ(h.waveformFileSweeps[1], 4);
    EXPECT_EQ(h.waveformFileSweeps[0], 0);
    EXPECT_EQ(h.waveformFileBlock[1], 0);
    EXPECT_EQ(h.waveformFileBlock[0], 11);  // left as it was
    // olderHeader never sets waveformEnable, so the upgrade itself has to switch output 1 on.
    EXPECT_EQ(h.waveformEnable[1], 1);
    EXPECT_EQ(h.waveformSource[1], 2);
    EXPECT_EQ(h.waveformSource[0], 1);
    EXPECT_EQ(h.interSweepLevel[1], -7);
    EXPECT_EQ(h.epochInitDuration[1][3], -20);
    EXPECT_EQ(h.epochType[0][0], 0);
    EXPECT_EQ(h.waveformFileSweep[1], -2);
    // Comparing 12 characters takes in the terminating zero after the 11 of the path.
    EXPECT_EQ(std::string(h.waveformFilePath[1], 12), std::string("C:\\STIM.ABF") + '\0');
    EXPECT_EQ(h.waveformFilePath[0][0], '\0');
    EXPECT_EQ(h.waveformFilePath[0][83], '\0');
    // Only bytes 0 to 83 of the path are cleared; the rest of the longer field keeps its old
    // content. The comment behaves the same way, with 56 bytes rewritten.
    EXPECT_EQ(h.waveformFilePath[0][84], 'Z');
    EXPECT_EQ(h.trainEnable[1], 1);
    EXPECT_EQ(h.trainPulses[1], 10);
    EXPECT_EQ(h.trainPostDuration[1], 0.0f);  // not carried over
    EXPECT_EQ(h.leakEnable[1], 1);
    EXPECT_EQ(h.leakPolarity[1], -1);
    EXPECT_EQ(std::string(h.listValues[1], 6), std::string("1,2,3") + '\0');
    EXPECT_EQ(h.telegraphEnable[2], 1);
    EXPECT_EQ(h.telegraphExtraGain[2], 5.0f);
    EXPECT_EQ(std::string(h.fileComment, 7), std::string("cell 3") + '\0');
    EXPECT_EQ(h.fileComment[55], '\0');
    EXPECT_EQ(h.fileComment[56], 'Q');
    EXPECT_EQ(h.outputFactor2074[3], 1.0f);
    EXPECT_EQ(h.setting4832, 1);
    EXPECT_EQ(h.manualInfoFlag368, 1);
    EXPECT_EQ(h.fileVersion, 1.6f);
    EXPECT_EQ(h.headerVersion, 1.65f);
}

TEST(HeaderRepair, CurrentVersionIsNotUpgraded) {
    // The same old fields are filled in as before, but at version 1.65 they are ignored: the 9 of
    // output 0 stands and nothing reaches output 1.
    AbfHeader h = olderHeader(1.65f);
    normaliseReadHeader(h, 1.65f);
    EXPECT_EQ(h.waveformFileSweeps[0], 9);
    EXPECT_EQ(h.waveformFileSweeps[1], 0);
    EXPECT_EQ(h.fileComment[0], 'Q');
}

TEST(HeaderRepair, TrainMovesOnlyWhenItIsOnTheActiveOutput) {
    AbfHeader h = olderHeader(1.5f);
    // The train now belongs to output 0 while output 1 is active, so its enable flag and its 10
    // pulses must not turn up under output 1.
    h.oldTrainOutput = 0;
    upgradeOldHeader(h);
    EXPECT_EQ(h.trainEnable[1], 0);
    EXPECT_EQ(h.trainPulses[1], 0);
}

TEST(HeaderRepair, VersionFixes) {
    // Each flag says whether that repair is expected at the version. The text and statistics
    // repairs stop between 1.4 and 1.45, the one for external tags somewhere above 1.45. The bell
    // repair has no flag because it is expected in each row.
    const struct {
        float version;
        bool oemText;
        bool statistics;
        bool externalTag;
    } cases[] = {
        {1.3f, true, true, true},
        {1.4f, true, true, true},  // a stored 1.4f lies below 1.4
        {1.45f, false, false, true},
        {5.1f, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        AbfHeader h = zeroHeader();
        h.fileVersion = c.version;
        h.bellEnable[1] = 1;
        h.statisticsPeriod = 7.0f;
        h.displaySamples214 = 16384;
        h.sampleInterval = 100.0f;
        // The bytes are DOS (OEM) text: 0x81 is a u umlaut there and 0xFC in Windows-1252. The
        // literal is split because a hex escape takes in as many hex digits as follow, and 'b' and
        // 'e' are hex digits.
        std::memcpy(h.oldComment,
                    "\x81"
                    "ber",
                    4);
        // High indexes are used here and for the output name, so a repair that handled only the
        // first entry would be caught.
        std::memcpy(h.channelUnits[15],
                    "\xe6"
                    "A",
                    2);
        std::memcpy(h.outputNames[3], "\x94", 1);
        std::memcpy(h.arithmeticUnits,
                    "\xf8"
                    "C",
                    2);
        applyVersionFixes(h);

        // The old flag is cleared once its meaning has moved to the two settings checked next.
        EXPECT_EQ(h.bellEnable[1], 0);
        EXPECT_EQ(h.bellSetting1972[0], 1);
        EXPECT_EQ(h.bellSetting1976[1], 1);
        EXPECT_EQ(std::string(h.oldComment, 4), c.oemText ? "\xfc"
                                                            "ber"
                                                          : "\x81"
                                                            "ber");
        EXPECT_EQ(std::string(h.channelUnits[15], 2), c.oemText ? "\xb5"
                                                                  "A"
                                                                : "\xe6"
                                                                  "A");
        EXPECT_EQ(h.outputNames[3][0], c.oemText ? '\xf6' : '\x94');
        EXPECT_EQ(h.arithmeticUnits[0], c.oemText ? '\xb0' : '\xf8');
        // 16384 samples at 100 microseconds each make 1.6384 seconds, which replaces the stored 7
        // where the repair applies.
        EXPECT_EQ(h.statisticsPeriod, c.statistics ? 16384.0f * 100.0f * 1e-6f : 7.0f);
        EXPECT_EQ(h.statisticsMeasurements, c.statistics ? 5 : 0);
        EXPECT_EQ(h.peakMeasurements, c.statistics ? 3 : 0);
        EXPECT_EQ(h.externalTagType, c.externalTag ? 2 : 0);
    }
}

}  // namespace
