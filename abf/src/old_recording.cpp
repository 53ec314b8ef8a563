/*
 * Reads a recording-layout file in two stages. The first completes the parameter block and text
 * areas, either from further header areas or, for early versions, by normalising what was already
 * read. The second resets the header and fills it from them, ending with the channel tables and
 * the block positions. Later assignments depend on earlier ones: display offsets need the ranges,
 * gains and telegraph settings, and data placement needs the operation mode and sample counts.
 */
#include "old_recording.h"

#include <cstring>

#include "abf_file.h"
#include "old_normalise.h"
#include "os_file.h"

namespace {

constexpr float kNamesAndUnitsFrom = 5.0999f;  // 5.1 as stored
constexpr float kDataBeforeSweepTableFrom = 5.0f;
constexpr float kFirstTagBlock = 3.0f;
constexpr std::int32_t kSamplesPerBlock = 512;
constexpr std::size_t kCommentKept = sizeof(AbfHeader::oldComment);

// Channel map: without the reversed form input entry i is channel i and sampling starts at the
// first channel; with it, entries 0..7 describe channels 7..0 and sampling ends at channel 7.
void mapChannels(const OldParams& p, AbfHeader& h) {
    const bool reversed = p[30] != 0.0f;
    const std::int64_t firstChannel = truncToInt(p[31]);
    // In the reversed form entries 8 to 15 map to -1, which also ends the per-entry loop in
    // convertOldRecording.
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        const auto entry = static_cast<std::int64_t>(i);
        if (reversed)
            h.channelToLogical[i] = static_cast<std::int16_t>(i < 8 ? 7 - entry : -1);
        else
            h.channelToLogical[i] = static_cast<std::int16_t>(entry);
        // Three channels give the sequence 5, 6, 7 in the reversed form, and 2, 3, 4 otherwise
        // when P[31] is 2. The remaining places hold -1.
        if (entry < h.channelCount)
            h.samplingSequence[i] = lowInt16(reversed ? 8 - std::int64_t{h.channelCount} + entry
                                                      : firstChannel + entry);
        else
            h.samplingSequence[i] = -1;
    }
}

void placeData(const OldParams& p, AbfHeader& h) {
    // From version 5.0 the samples come first and the sweep table follows; before that the table
    // comes first.
    const bool dataFirst = p[8] >= kDataBeforeSweepTableFrom;
    if (h.operationMode != ModeContinuous) {
        h.sweepTotal = h.synchArrayTotal = truncToInt(p[3]);
        if (dataFirst) {
            h.dataSectionBlock = kOldDataBlock;
            // Two bytes per sample, rounded up to whole blocks: 1000 samples fill 4 blocks, so the
            // table starts at block 6.
            h.synchArrayBlock = saturateToInt32(
                (2 * std::int64_t{h.acquiredSamples} + 511) / kSamplesPerBlock + kOldDataBlock);
        } else {
            h.synchArrayBlock = kOldDataBlock;
            // Four bytes per sweep, rounded up: 100 sweeps take one block, so the data starts at
            // block 3.
            h.dataSectionBlock = saturateToInt32(
                (4 * std::int64_t{h.synchArrayTotal} + 511) / kSamplesPerBlock + kOldDataBlock);
        }
        return;
    }
    h.synchArrayBlock = h.synchArrayTotal = 0;
    if (dataFirst) {
        h.dataSectionBlock = kOldDataBlock;
    } else {
        // Room for 4 bytes per sweep-length chunk, the count taken unsigned.
        const auto chunks =
            static_cast<std::uint32_t>(safeDivide(h.acquiredSamples, h.samplesPerSweep));
        // For example, 10240 samples in sweeps of 512 make 20 chunks, which take one block and put
        // the data at block 3. With a sweep length of 0 the chunk count is 0 and the data starts
        // at block 2.
        h.dataSectionBlock = static_cast<std::int32_t>((4u * chunks + 511u) / 512u + kOldDataBlock);
    }
}

}  // namespace

// P is completed or rewritten in place. The header is written only by the conversion at the end,
// so a failure here leaves it as it was.
bool readOldRecordingHeader(OsFile& file, OldParams& p, const OldHeaderText& text,
                            AbfHeader& header, AbfErrorCode* error) {
    OldTextAreas areas = makeOldTextAreas(text);
    if (p[8] >= kNamesAndUnitsFrom) {
        if (!file.readAt(kOldNamesAt, areas.inputNames, sizeof areas.inputNames) ||
            !readOldParams(file, kOldParams96At, p, 96, 64) ||
            !file.readAt(kOldUnitsAt, areas.inputUnits, sizeof areas.inputUnits))
            return failWith(error, kAbfHeaderReadError);
        if (p[22] != 0.0f) {
            // Blocks 0 to 2 belong to the header area or the start of the data area, so a smaller
            // number gives a tag count of 0 and no read.
            if (p[22] >= kFirstTagBlock) {
                unsigned char count[2];
                if (!file.readAt(blockOffset(truncToInt(p[22])), count, sizeof count))
                    return failWith(error, kAbfHeaderReadError);
                // The count is an unsigned little-endian 16-bit value: bytes 2C 01 in hex give
                // 300. A float holds every such value exactly.
                p[25] = static_cast<float>(static_cast<std::uint16_t>(count[0] | count[1] << 8));
            } else {
                p[25] = 0.0f;
            }
        }
    } else {
        // Must come before the conversion, which expects P[11] in blocks and the per-entry tables
        // filled.
        if (!normaliseOldRecording(p)) return failWith(error, kAbfNotAbfFile);
        takeInputUnitsFromLabel(areas, text);
    }
    convertOldRecording(p, areas, text, header);
    return true;
}

void convertOldRecording(const OldParams& p, const OldTextAreas& areas, const OldHeaderText& text,
                         AbfHeader& h) {
    // Wipes the whole record, so anything the caller wants to keep in the header has to be set
    // after this function.
    resetToNewHeader(h);

    h.signature = kAbfSignature;
    h.sweepTotal = 1;
    // The product is formed in 64 bits, where two 32-bit factors cannot overflow. With P[3] = 20,
    // P[2] = 512, P[49] = 0 and P[20] = 40 the count is 10200.
    h.acquiredSamples = saturateToInt32(std::int64_t{truncToInt(p[3])} * truncToInt(p[2]) -
                                        truncToInt(p[49]) - truncToInt(p[20]));
    h.startTime = truncToInt(p[6]);
    h.stopwatchTime = truncToInt(p[6] - p[7]);
    h.fileVersion = p[8];
    h.headerVersion = kCurrentHeaderVersion;
    h.startDate = truncToInt(p[9]);
    h.experimentType = 0;
    h.secondSampleInterval = 0.0f;
    h.sampleInterval = p[4];
    h.preTriggerSamples = 0;
    h.manualInfoStrategy = 1;

    // P[14] alone selects the mode, so a recording file becomes either variable-event or gap-free,
    // never episodic.
    if (p[14] == 0.0f) {
        h.operationMode = ModeVariableEvents;
        h.secondsPerRun = 0.0f;
        // With P[17] = 0.75 and P[2] = 512 this gives 128 samples.
        h.preTriggerSamples = truncToInt((1 - p[17]) * p[2]);
    } else {
        h.operationMode = ModeContinuous;
        h.secondsPerRun = static_cast<float>(p[12] * p[13] * p[2] * 1e-6);
    }

    h.skippedSamples = truncToInt16(p[20]);
    h.tagSectionBlock = truncToInt(p[22]);
    h.tagTotal = truncToInt(p[25]);
    // P[11] counts blocks, so 3 gives 1536 samples. Values above 4 are not used as a count and
    // give a single block of 512.
    h.samplesPerSweep = p[11] > 4.0f
                            ? kSamplesPerBlock
                            : saturateToInt32(std::int64_t{truncToInt(p[11])} * kSamplesPerBlock);

    h.clockChange = 0;
    h.oldWaveformFileBlock = 0;
    h.oldWaveformFileSweeps = 0;
    h.displayWindowStart222 = 0;
    h.displayWindowEnd226 = 0;
    h.displaySetting230 = 1;

    const Telegraph telegraph = telegraphFromCode(p[41]);
    h.autosampleEnable = telegraph.enable;
    h.autosampleInstrument = telegraph.instrument;
    h.cellId[0] = p[35];
    h.cellId[1] = p[36];
    h.cellId[2] = p[38];
    h.autosampleMembraneCap = 0.0f;
    // A stored 0 becomes 1, because oldDisplayOffset divides by this gain for the autosampled
    // channel.
    h.autosampleExtraGain = p[39] != 0.0f ? p[39] : 1.0f;
    h.autosampleFilter = p[40];
    h.autosampleChannel = truncToInt16(p[31]);

    h.trialCount = h.runsPerTrial = h.sweepsPerRun = 1;
    h.channelCount = truncToInt16(p[1]);
    h.firstSweepInRun = 0;
    h.trialStartToStart = h.sweepStartToStart = h.scopeOutputInterval = 0.0f;

    // Has to be set before the channel loop, where oldDisplayOffset multiplies by it.
    h.adcRange = p[52];
    h.dacRange = p[53];
    h.adcResolution = resolutionFromBits(p[54]);
    h.dacResolution = resolutionFromBits(p[55]);

    h.deltaSectionBlock = h.deltaTotal = 0;
    h.displaySetting200 = h.displaySetting202 = h.displaySetting204 = h.displaySetting212 = 1;
    h.displaySetting208 = 0;
    h.displaySetting206 = truncToInt16(p[69]);
    h.triggerThreshold = 0.0f;
    h.triggerSource = truncToInt16(p[31]);
    h.synchTimeUnit = 0.0f;
    h.displaySamples214 = h.displaySamples218 = 16384;
    // The time of 16384 samples divided by 1000: an interval of 100 gives 1638.4.
    h.statisticsPeriod = static_cast<float>(h.sampleInterval * 16.384);

    h.triggerPolarity = h.averagingMode = 0;
    // Provisional zeros; placeData sets the final values at the end.
    h.synchArrayTotal = h.synchArrayBlock = 0;
    h.triggerAction = h.undoRunCount = 0;
    h.averageCount = 0;
    h.oldLeakPolarity = 1;
    h.peakSmoothing = 1;

    // Keeps only as much of the 77-character comment as the header field holds, without adding a
    // terminator.
    std::memcpy(h.oldComment, text.comment, kCommentKept);

    mapChannels(p, h);
    setOldChannelDefaults(h);
    // i is the entry in the file and c the channel it describes; in the reversed form entry 0
    // supplies channel 7.
    for (std::size_t i = 0; i < kOldInputEntries && h.channelToLogical[i] != -1; ++i) {
        const int c = h.channelToLogical[i];
        std::memcpy(h.channelNames[c], areas.inputNames[i], kOldNameChars);
        std::memcpy(h.channelUnits[c], areas.inputUnits[i], kOldUnitChars);
        h.instrumentOffset[c] = p[96 + i];
        // A stored 0 leaves the default of 1, which the division in oldDisplayOffset relies on.
        if (p[112 + i] != 0.0f) h.instrumentScaleFactor[c] = p[112 + i];
        if (p[128 + i] != 0.0f) h.displayAmplification[c] = p[128 + i];
        // Comes after the two factors above, since it divides by both.
        h.displayOffset[c] = oldDisplayOffset(h, p[144 + i], c);
    }

    std::memcpy(h.outputUnits, areas.outputUnits, sizeof h.outputUnits);
    // The layout has one scale factor and one holding level, so all four outputs receive the same
    // pair.
    for (std::size_t i = 0; i < kOldOutputEntries; ++i) {
        h.outputScaleFactor[i] = p[32];
        h.outputHoldingLevel[i] = p[24];
    }

    // Comes last because it reads operationMode, acquiredSamples and samplesPerSweep, and replaces
    // the provisional sweep count of 1 in event files.
    placeData(p, h);
}
