// Conversion between the 2048-byte and the 6144-byte header layouts.
//
// The older layout keeps one set of stimulus settings, for the output named by activeOutput;
// the extended layout keeps them per output. Promotion moves the single set into its element of
// the per-output arrays, demotion fills the single set back from that element.
#include <algorithm>
#include <cstring>

#include "abf/header.h"
#include "old_fields.h"

namespace {

constexpr std::int32_t kOldDurationLimit = 30000;

// Caps a 32-bit value before it is narrowed to 16 bits: 45000 becomes 30000, while 200 or a
// negative step such as -50 passes unchanged.
std::int16_t clampToOld(std::int32_t value) {
    return static_cast<std::int16_t>(std::min(value, kOldDurationLimit));
}

// The source itself, or a copy of it when it is also the destination.
const AbfHeader* readableSource(const AbfHeader& destination, const AbfHeader& source,
                                AbfHeader& copy) {
    if (&destination != &source) return &source;
    copy = source;
    return &copy;
}

}  // namespace

// Turns an old header into an extended one; a source that is already extended is copied as it is.
// Source and destination may be the same object.
void promoteHeader(AbfHeader& destination, const AbfHeader& source) {
    AbfHeader aliased;
    const AbfHeader* s = readableSource(destination, source, aliased);
    AbfHeader& d = destination;
    if (isExtendedHeader(*s)) {
        std::memcpy(&d, s, kHeaderSize);
        return;
    }
    // The zeroing comes first, so everything beyond the old layout, and the output that is not
    // active, starts from zero.
    std::memset(&d, 0, kHeaderSize);
    std::memcpy(&d, s, kOldHeaderSize);

    const int a = oldOutputIndex(s->activeOutput);
    d.waveformFileBlock[a] = s->oldWaveformFileBlock;
    d.waveformFileSweeps[a] = s->oldWaveformFileSweeps;
    // The old field packs two facts into one number: 0 is off, and otherwise it names the source.
    // So 0 becomes enable 0 with source 1, and 2 becomes enable 1 with source 2. demoteHeader
    // packs them again.
    d.waveformEnable[a] = s->oldWaveformSource != 0 ? 1 : 0;
    d.waveformSource[a] = s->oldWaveformSource == 2 ? 2 : 1;
    d.interSweepLevel[a] = s->oldInterSweepLevel;
    for (std::size_t e = 0; e < kEpochCount; ++e) {
        d.epochType[a][e] = s->oldEpochType[e];
        d.epochInitLevel[a][e] = s->oldEpochInitLevel[e];
        d.epochLevelStep[a][e] = s->oldEpochLevelStep[e];
        d.epochInitDuration[a][e] = s->oldEpochInitDuration[e];
        d.epochDurationStep[a][e] = s->oldEpochDurationStep[e];
    }
    d.waveformFileScale[a] = s->oldWaveformFileScale;
    d.waveformFileOffset[a] = s->oldWaveformFileOffset;
    d.waveformFileSweep[a] = s->oldWaveformFileSweep;
    d.waveformFileChannel[a] = s->oldWaveformFileChannel;
    std::memcpy(d.waveformFilePath[a], s->oldWaveformFilePath, kOldPathChars);

    promoteTrain(d, *s, a);
    // The two differ only when oldOutputIndex had to replace activeOutput. In that case the leak
    // and list settings stay zero.
    if (a == s->activeOutput) {
        promoteLeakAndList(d, *s, a);
        std::memcpy(d.listValues[a], s->oldListValues, kOldListChars);
    }

    for (int i = 0; i < 4; ++i) {
        d.outputFactor2074[i] = 1.0f;
        d.outputOffset2090[i] = 0.0f;
    }
    std::memcpy(d.fileComment, s->oldComment, kOldCommentChars);
    d.manualInfoFlag368 = s->manualInfoStrategy != 0 ? 1 : 0;

    promoteTelegraph(d, *s);

    // Stamped after the copy, which brought the old version and size along.
    d.headerVersion = kCurrentHeaderVersion;
    d.headerSize = static_cast<std::int32_t>(kHeaderSize);
}

// Fills the old single set from the per-output arrays. The destination's previous contents matter:
// they decide whether it receives the whole extended header or only the old part.
void demoteHeader(AbfHeader& destination, const AbfHeader& source) {
    AbfHeader aliased;
    const AbfHeader* s = readableSource(destination, source, aliased);
    AbfHeader& d = destination;
    // Even after a full copy the code below still runs, so that the single set agrees with the
    // arrays.
    if (isExtendedHeader(*s) && isExtendedHeader(d)) {
        std::memcpy(&d, s, kHeaderSize);
    } else {
        std::memcpy(&d, s, kOldHeaderSize);
        d.fileVersion = kDemotedHeaderVersion;
        d.headerVersion = kDemotedHeaderVersion;
        d.headerSize = static_cast<std::int32_t>(kOldHeaderSize);
    }

    // With the waveform of output 1 and the digital outputs both off, the single set describes
    // output 0 instead.
    if (s->waveformEnable[1] == 0 && s->digitalEnable == 0 && s->activeOutput != 0) {
        d.activeOutput = 0;
    }
    // Taken from the destination, after the possible change above, so that the index matches the
    // stored activeOutput.
    const int a = oldOutputIndex(d.activeOutput);
    d.oldWaveformFileBlock = s->waveformFileBlock[a];
    d.oldWaveformFileSweeps = s->waveformFileSweeps[a];
    d.oldWaveformSource = s->waveformEnable[a] != 0 ? s->waveformSource[a] : 0;
    d.oldInterSweepLevel = s->interSweepLevel[a];
    for (std::size_t e = 0; e < kEpochCount; ++e) {
        d.oldEpochType[e] = s->epochType[a][e];
        d.oldEpochInitLevel[e] = s->epochInitLevel[a][e];
        d.oldEpochLevelStep[e] = s->epochLevelStep[a][e];
        d.oldEpochInitDuration[e] = clampToOld(s->epochInitDuration[a][e]);
        d.oldEpochDurationStep[e] = clampToOld(s->epochDurationStep[a][e]);
    }
    d.oldWaveformFileScale = s->waveformFileScale[a];
    d.oldWaveformFileOffset = s->waveformFileOffset[a];
    d.oldWaveformFileSweep = clampToOld(s->waveformFileSweep[a]);
    d.oldWaveformFileChannel = s->waveformFileChannel[a];
    std::memcpy(d.oldWaveformFilePath, s->waveformFilePath[a], kOldPathChars);

    // The old layout has room for one train. Output 0 is chosen if its enable is exactly 1, even
    // when both are on; in all other cases, including both off, the values come from output 1.
    d.oldTrainEnable = (s->trainEnable[0] != 0 || s->trainEnable[1] != 0) ? 1 : 0;
    d.oldTrainOutput = s->trainEnable[0] == 1 ? 0 : 1;
    const int t = d.oldTrainOutput;
    d.oldTrainBaselineDuration = s->trainBaselineDuration[t];
    d.oldTrainBaselineLevel = s->trainBaselineLevel[t];
    d.oldTrainStepDuration = s->trainStepDuration[t];
    d.oldTrainStepLevel = s->trainStepLevel[t];
    d.oldTrainPostLevel = s->trainPostLevel[t];

    d.oldLeakEnable = s->leakEnable[a];
    d.oldLeakPolarity = s->leakPolarity[a];
    d.oldLeakSetting1940 = s->leakSetting4464[a];
    d.oldLeakValue1942 = s->leakValue4468[a];
    d.oldListEnable = s->listEnable[a];
    d.oldListParameter = s->listParameter[a];
    std::memcpy(d.oldListValues, s->listValues[a], kOldListChars);

    const std::int16_t k = d.autosampleChannel;
    // The channel number indexes the telegraph arrays, so it is checked first. If it is not a
    // channel, the autosample fields keep what the copy brought.
    if (isChannelNumber(k)) {
        d.autosampleEnable = s->telegraphEnable[k];
        d.autosampleInstrument = s->telegraphInstrument[k];
        d.autosampleExtraGain = s->telegraphExtraGain[k];
        d.autosampleFilter = s->telegraphFilter[k];
        d.autosampleMembraneCap = s->telegraphMembraneCap[k];
    }
    std::memcpy(d.oldComment, s->fileComment, kOldCommentChars);
}
