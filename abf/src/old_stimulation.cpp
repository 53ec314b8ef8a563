/*
 * Turns the parameters of an episodic-stimulation file into a current AbfHeader in two steps. The
 * reading step completes the parameter array and the text areas, by rearranging what an earlier
 * version stored or by reading further areas of the file. The converting step then fills the
 * header from memory alone. Its helpers share that header and depend on fields set before them:
 * the epochs need the channel count, and the leak interval needs the sample intervals and the
 * sweep length.
 */
#include "old_stimulation.h"

#include <cmath>
#include <cstring>

#include "abf_file.h"
#include "old_normalise.h"
#include "os_file.h"

namespace {

constexpr float kLaterLayoutFrom = 5.0f;
constexpr float kTelegraphStoredFrom = 5.1999f;  // 5.2 as stored
constexpr float kNoTelegraph = 3.0f;
constexpr float kNoFilter = 100000.0f;
constexpr std::int32_t kSamplesPerBlock = 512;
constexpr std::size_t kStoredEpochs = 4;
// The comment is cut to the width of the header field, so the source text must hold at least this
// many characters.
constexpr std::size_t kCommentKept = sizeof(AbfHeader::oldComment);

// Members are indices into the parameter array, not values. They are tabulated because the four
// epochs lie at no regular distance from each other.
struct EpochParams {
    int type, initLevel, levelStep, initDuration, durationStep;
};
constexpr EpochParams kEpochParams[kStoredEpochs] = {
    {86, 25, 26, 29, 59},
    {87, 27, 28, 56, 57},
    {88, 43, 44, 45, 80},
    {89, 81, 82, 83, 84},
};

// Durations are stored in samples of all channels; the header counts them per channel.
std::int16_t perChannel(float duration, std::int16_t channels) {
    // The fraction is dropped before the division: with two channels, a stored 1000.7 becomes 1000
    // and then 500.
    return lowInt16(safeDivide(truncToInt(duration), channels));
}

// Needs h.channelCount already set, since both durations are divided by it.
void convertEpochs(const OldParams& p, AbfHeader& h) {
    h.oldWaveformSource = 1;
    h.activeOutput = 0;
    h.oldInterSweepLevel = truncToInt16(p[49]);
    for (std::size_t e = 0; e < kEpochCount; ++e) {
        // The file describes four epochs only. Slots beyond them are zeroed here, before
        // kEpochParams would be indexed past its end.
        if (e >= kStoredEpochs) {
            h.oldEpochType[e] = 0;
            h.oldEpochInitLevel[e] = h.oldEpochLevelStep[e] = 0.0f;
            h.oldEpochInitDuration[e] = h.oldEpochDurationStep[e] = 0;
            continue;
        }
        const EpochParams& at = kEpochParams[e];
        h.oldEpochType[e] = truncToInt16(p[at.type]);
        h.oldEpochInitLevel[e] = p[at.initLevel];
        h.oldEpochLevelStep[e] = p[at.levelStep];
        h.oldEpochInitDuration[e] = perChannel(p[at.initDuration], h.channelCount);
        h.oldEpochDurationStep[e] = perChannel(p[at.durationStep], h.channelCount);
        // An epoch with neither a duration nor a step takes up no samples in any sweep, so it gets
        // type 0 like an unused slot. The test uses the converted values, so a stored duration too
        // short to give each channel one sample counts as none.
        if (h.oldEpochInitDuration[e] == 0 && h.oldEpochDurationStep[e] == 0) h.oldEpochType[e] = 0;
    }
}

void convertPeakDetection(const OldParams& p, AbfHeader& h) {
    h.peakEnable = 1;
    h.peakChannel = truncToInt16(p[63]);
    const std::int32_t searchMode = truncToInt(p[65]);
    // Codes 5 and 6 have other values in the header, -1 and 0; the remaining codes keep their
    // number, so 3 stays 3.
    h.peakSearchMode = searchMode == 5 ? -1 : searchMode == 6 ? 0 : lowInt16(searchMode);
    // Only the sign of P[66] counts, and zero is taken as positive.
    h.peakPolarity = p[66] < 0.0f ? -1 : 1;
    h.peakStart = h.peakEnd = 0;
    h.peakBaseline = truncToInt16(p[70]);
    const std::int16_t smoothing = truncToInt16(p[67]);
    // Zero and negative smoothing are raised to 1, the smallest value the header gets.
    h.peakSmoothing = smoothing < 1 ? 1 : smoothing;
    h.peakAverage = 0;
}

// This layout supplies none of these settings, so they are set to a neutral state. The operator is
// copied as two characters without a terminator.
void clearArithmetic(AbfHeader& h) {
    h.arithmeticEnable = h.arithmeticChannelA = h.arithmeticChannelB = h.arithmeticExpression = 0;
    h.arithmeticUpperLimit = h.arithmeticLowerLimit = 0.0f;
    h.arithmeticK1 = h.arithmeticK2 = h.arithmeticK3 = h.arithmeticK4 = 0.0f;
    h.arithmeticK5 = h.arithmeticK6 = 0.0f;
    std::memcpy(h.arithmeticOperator, "+ ", 2);
}

// P[90] codes leak subtraction: 0 off, otherwise the sub-sweep count, its sign the polarity.
void convertLeak(const OldParams& p, AbfHeader& h) {
    // A code of -4 gives enabled, 4 sub-sweeps and polarity 1; a code of 4 differs only in its
    // polarity, -1. Code 0 still leaves a count of 1, not 0.
    const float code = p[90];
    h.oldLeakEnable = code != 0.0f ? 1 : 0;
    h.leakSubSweeps = code != 0.0f ? truncToInt16(std::fabs(code)) : 1;
    h.oldLeakPolarity = code < 0.0f ? 1 : -1;
    h.leakSetting1934 = 0;
    h.oldLeakSetting1940 = truncToInt16(p[91]);
    h.oldLeakValue1942 = p[92];
    h.leakSettlingTime = p[93];
    h.leakInterval = p[94];
    if (p[94] > 0.0f) {
        // With a second interval, half of the sweep is counted at each: 2048 samples at 10 and 50
        // give (10 + 50) * 2048 / 2 = 61440 microseconds.
        const float sweepMicroseconds =
            h.secondSampleInterval == 0.0f
                ? h.samplesPerSweep * h.sampleInterval
                : (h.sampleInterval + h.secondSampleInterval) * h.samplesPerSweep / 2;
        // The header's interval includes the sweep itself. For 2048 samples at 10 microseconds, a
        // stored 100 becomes 100 + 20.48 = 120.48 milliseconds. Zero or negative values stay as
        // stored.
        h.leakInterval = p[94] + sweepMicroseconds / 1000;
    }
}

}  // namespace

// The header is written only after every read has succeeded; p, however, is changed in place and
// may be partly updated when this fails.
bool readOldStimulationHeader(OsFile& file, OldParams& p, const OldHeaderText& text,
                              AbfHeader& header, AbfErrorCode* error) {
    OldTextAreas areas = makeOldTextAreas(text);
    if (p[8] < kLaterLayoutFrom) {
        normaliseOldStimulation(p);
        takeInputUnitsFromLabel(areas, text);
        if (!file.readAt(kOldUserListAt, areas.userList, sizeof areas.userList))
            return failWith(error, kAbfHeaderReadError);
    } else {
        // Versions before 5.2 get no telegraph; later ones only when P[48] says none.
        if (p[8] < kTelegraphStoredFrom) {
            // The conversion takes the filter from P[40], the extra gain from P[17] and the
            // inter-sweep level from P[49], so whatever such a file holds there must be replaced
            // before it runs.
            p[40] = kNoFilter;
            p[48] = kNoTelegraph;
            p[17] = 1.0f;
            p[49] = 0.0f;
            p[51] = 0.0f;
        } else if (p[48] == kNoTelegraph) {
            // Unlike above, P[49] and P[51] keep their stored values.
            p[40] = kNoFilter;
            p[17] = 1.0f;
        }
        // All of this must be in memory before the conversion, which takes epochs, leak settings
        // and channel scaling from P[80] upward. The first read that fails ends the chain.
        if (!file.readAt(kOldUserListAt, areas.userList, sizeof areas.userList) ||
            !readOldParams(file, kOldParams80At, p, 80, 16) ||
            !readOldParams(file, kOldParams96At, p, 96, 64) ||
            !file.readAt(kOldUnitsAt, areas.inputUnits, sizeof areas.inputUnits))
            return failWith(error, kAbfHeaderReadError);
    }
    convertOldStimulation(p, areas, text, header);
    return true;
}

// The order of the assignments matters: the channel count, intervals and sweep length are read
// back from h further down and by the helpers.
void convertOldStimulation(const OldParams& p, const OldTextAreas& areas, const OldHeaderText& text,
                           AbfHeader& h) {
    resetToNewHeader(h);

    h.signature = kAbfSignature;
    h.sweepTotal = truncToInt(p[3]);
    // Multiplied in 64 bits, since two large stored values can exceed 32, and only then limited.
    // 2048 samples in each of 10 sweeps give 20480.
    h.acquiredSamples = saturateToInt32(std::int64_t{truncToInt(p[2])} * truncToInt(p[3]));
    h.startTime = truncToInt(p[6]);
    h.stopwatchTime = truncToInt(p[6] - p[7]);
    h.fileVersion = p[8];
    h.headerVersion = kCurrentHeaderVersion;
    h.startDate = truncToInt(p[9]);
    h.experimentType = 0;
    h.secondSampleInterval = p[5];
    h.sampleInterval = p[4];
    h.operationMode = ModeEpisodic;
    h.preTriggerSamples = 0;
    h.manualInfoStrategy = 1;
    h.skippedSamples = 0;
    h.tagSectionBlock = h.tagTotal = 0;

    // P[23] counts blocks of 512 samples, so 4 means 2048 samples per sweep.
    h.samplesPerSweep = saturateToInt32(std::int64_t{truncToInt(p[23])} * kSamplesPerBlock);
    h.clockChange = 0;
    h.secondsPerRun = 0.0f;
    h.oldWaveformFileBlock = h.oldWaveformFileSweeps = 0;
    // A start of 1 with an end of 0 is an empty window, kept unless P[72] names a block.
    h.displayWindowStart222 = 1;
    h.displayWindowEnd226 = 0;
    h.displaySetting230 = 1;
    if (p[72] != 0.0f) {
        const std::int64_t end = std::int64_t{truncToInt(p[72])} * kSamplesPerBlock;
        h.displayWindowEnd226 = saturateToInt32(end);
        // The window is the one block that P[72] names, counted from sample 1 with both ends
        // included: block 3 runs from 1025 to 1536.
        h.displayWindowStart222 = saturateToInt32(std::int64_t{h.displayWindowEnd226} - 511);
    }

    const Telegraph telegraph = telegraphFromCode(p[48]);
    h.autosampleEnable = telegraph.enable;
    h.autosampleInstrument = telegraph.instrument;
    h.cellId[0] = h.cellId[1] = h.cellId[2] = 0.0f;
    h.autosampleMembraneCap = 0.0f;
    // A stored gain of zero means none was given and would cancel the signal, so it becomes 1.
    h.autosampleExtraGain = p[17] != 0.0f ? p[17] : 1.0f;
    h.autosampleFilter = p[40];
    h.autosampleChannel = truncToInt16(p[95]);

    h.trialCount = truncToInt(p[15]);
    h.runsPerTrial = truncToInt(p[11]);
    h.sweepsPerRun = truncToInt(p[12]);
    h.channelCount = truncToInt16(p[1]);
    h.firstSweepInRun = truncToInt16(p[16]);
    h.trialStartToStart = 0.0f;
    h.sweepStartToStart = p[10];
    h.scopeOutputInterval = p[14];

    h.adcRange = p[52];
    h.dacRange = p[53];
    h.adcResolution = resolutionFromBits(p[54]);
    h.dacResolution = resolutionFromBits(p[55]);

    h.deltaSectionBlock = h.deltaTotal = 0;
    h.displaySetting200 = 1;
    h.displaySetting202 = 0;
    h.displaySetting204 = truncToInt16(p[68]);
    h.displaySetting212 = 1;
    h.displaySetting208 = truncToInt16(p[64]);
    h.displaySetting206 = truncToInt16(p[69]);
    h.triggerThreshold = 0.0f;
    // A nonzero P[18] is stored negated, so 1 becomes -1. Zero falls back to P[31], the first
    // sampled channel.
    h.triggerSource = p[18] != 0.0f ? truncToInt16(-p[18]) : truncToInt16(p[31]);

    h.triggerPolarity = h.averagingMode = 0;
    h.synchTimeUnit = 0.0f;
    h.synchArrayTotal = h.synchArrayBlock = 0;
    h.displaySamples214 = h.displaySamples218 = 16384;
    h.triggerAction = h.undoRunCount = 0;
    h.dataSectionBlock = kOldDataBlock;
    h.averageCount = truncToInt(p[11]);
    // The length of 16384 samples in milliseconds: at an interval of 10 microseconds, 163.84.
    h.statisticsPeriod = static_cast<float>(16384 * h.sampleInterval * 0.001);

    std::memcpy(h.oldComment, text.comment, kCommentKept);

    const std::int64_t firstChannel = truncToInt(p[31]);
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        const auto entry = static_cast<std::int64_t>(i);
        h.channelToLogical[i] = static_cast<std::int16_t>(entry);
        // Sampled channels are consecutive from P[31], and -1 marks the unused entries: first
        // channel 2 with a count of 3 gives 2, 3, 4, -1 and so on.
        h.samplingSequence[i] =
            entry < h.channelCount ? lowInt16(firstChannel + entry) : std::int16_t{-1};
    }
    // Must come before the loop, which overwrites a scale or amplification only when the stored
    // value is nonzero and otherwise relies on the default.
    setOldChannelDefaults(h);
    for (std::size_t i = 0; i < kOldInputEntries; ++i) {
        const int c = static_cast<int>(i);
        std::memcpy(h.channelUnits[c], areas.inputUnits[i], kOldUnitChars);
        if (p[112 + i] != 0.0f) h.instrumentScaleFactor[c] = p[112 + i];
        if (p[128 + i] != 0.0f) h.displayAmplification[c] = p[128 + i];
        h.instrumentOffset[c] = p[96 + i];
        // Comes last for each channel because the function is handed the header with this
        // channel's scaling already in it.
        h.displayOffset[c] = oldDisplayOffset(h, p[144 + i], c);
    }

    std::memcpy(h.outputUnits, areas.outputUnits, sizeof h.outputUnits);
    for (std::size_t i = 0; i < kOldOutputEntries; ++i) {
        // The file has one scale and one holding level, which every old output shares.
        h.outputScaleFactor[i] = p[32];
        h.outputHoldingLevel[i] = p[24];
    }

    // Either of P[41] and P[42] will do, but P[21] must be nonzero as well.
    h.outPulseEnable = (p[41] != 0.0f || p[42] != 0.0f) && p[21] != 0.0f ? 1 : 0;
    h.outPulseSetting1424 = truncToInt16(p[19]);
    h.outPulseSetting1426 = truncToInt16(p[22]);
    h.outPulseSetting1428 = truncToInt16(p[20]);
    h.outPulseSetting1430 = truncToInt16(p[21]);
    h.outPulseSetting1432 = truncToInt16(p[41]);
    h.outPulseSetting1434 = truncToInt16(p[42]);
    h.digitalEnable = 0;

    convertEpochs(p, h);

    h.digitalSetting1584 = h.digitalSetting1586 = 0;
    std::memset(h.digitalSettings1588, 0, sizeof h.digitalSettings1588);
    h.oldWaveformFileScale = 1.0f;
    h.oldWaveformFileOffset = 0.0f;
    h.oldWaveformFileSweep = 1;
    h.oldWaveformFileChannel = 1;

    h.oldTrainEnable = p[33] != 0.0f ? 1 : 0;
    h.oldTrainOutput = 0;
    // P[33] is both the switch and the pulse count.
    h.oldTrainPulses = truncToInt(p[33]);
    h.oldTrainBaselineDuration = p[34];
    h.oldTrainBaselineLevel = p[35];
    h.oldTrainStepDuration = p[36];
    h.oldTrainStepLevel = p[37];
    h.oldTrainPostDuration = p[38];
    h.oldTrainPostLevel = p[39];

    if (p[58] != 0.0f) {
        h.oldListEnable = 1;
        // Parameter numbers are stored from 33 up. Adding 0.5 before the truncation rounds to the
        // nearest, so 35 gives 2 even if it was stored as 34.9999.
        h.oldListParameter = truncToInt16(p[58] - 33 + 0.5);
    } else {
        h.oldListEnable = 0;
        h.oldListParameter = 0;
    }
    std::memcpy(h.oldListValues, areas.userList, kOldUserListChars);

    convertPeakDetection(p, h);
    clearArithmetic(h);
    convertLeak(p, h);
}
