/*
 * Makes a header read from disk usable as an extended one. normaliseReadHeader replaces unusable
 * values, has upgradeOldHeader spread the single-output fields over the per-output arrays when the
 * version is old, and then stamps the result as current. applyVersionFixes is a separate step that
 * corrects text and settings by the header's own fileVersion. All of them change the header in
 * place.
 */
#include "header_repair.h"

#include <cstring>

#include "oem_table.h"
#include "old_fields.h"

namespace {

constexpr float kUpgradedVersion = 1.65f;
constexpr double kOemTextBelow = 1.4;  // compared in double: a stored 1.4f counts as below
constexpr float kExternalTagBelow = 1.5f;
constexpr float kMinRange = 1e-10f;
constexpr float kDefaultRange = 10.0f;

// Copies up to `count` characters, stopping at the first NUL of the source, and fills the rest
// of the `count` with NULs.
void copyZeroFilled(char* destination, const char* source, std::size_t count) {
    std::size_t n = 0;
    while (n < count && source[n] != '\0') ++n;
    std::memcpy(destination, source, n);
    std::memset(destination + n, 0, count - n);
}

bool isArithmeticOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

}  // namespace

// 850312 splits into 85, 3 and 12 and gives 19850312; a three-digit 105 becomes 2005. Years from
// 1000 up are left alone, so a second pass over a converted date changes nothing.
std::int32_t fixTwoDigitYear(std::int32_t date) {
    std::int32_t day = date % 100;
    std::int32_t month = (date % 10000) / 100;
    std::int32_t year = date / 10000;
    if (year < 1000) year += year < 80 ? 2000 : 1900;
    return (year * 100 + month) * 100 + day;
}

void upgradeOldHeader(AbfHeader& h) {
    if (h.fileVersion >= kUpgradedVersion && h.fileType == FileTypeAbf) return;

    const int d = oldOutputIndex(h.activeOutput);
    // Relies on d being 0 or 1: e is the other output, which is set to neutral values below
    // because the old layout knew nothing of it.
    const int e = 1 - d;

    h.waveformFileBlock[d] = 0;
    h.waveformFileSweeps[d] = h.oldWaveformFileSweeps;
    h.waveformFileSweeps[e] = 0;
    h.waveformEnable[d] = h.oldWaveformSource != 0 ? 1 : 0;
    h.waveformEnable[e] = 0;
    // Copied as stored, so it can be 0 for a disabled waveform; normaliseReadHeader later turns
    // that into 1.
    h.waveformSource[d] = h.oldWaveformSource;
    h.waveformSource[e] = 1;
    h.interSweepLevel[d] = h.oldInterSweepLevel;
    h.interSweepLevel[e] = 0;
    for (std::size_t k = 0; k < kEpochCount; ++k) {
        h.epochType[d][k] = h.oldEpochType[k];
        h.epochType[e][k] = 0;
        h.epochInitLevel[d][k] = h.oldEpochInitLevel[k];
        h.epochInitLevel[e][k] = 0.0f;
        h.epochLevelStep[d][k] = h.oldEpochLevelStep[k];
        h.epochLevelStep[e][k] = 0.0f;
        h.epochInitDuration[d][k] = h.oldEpochInitDuration[k];
        h.epochInitDuration[e][k] = 0;
        h.epochDurationStep[d][k] = h.oldEpochDurationStep[k];
        h.epochDurationStep[e][k] = 0;
    }
    h.waveformFileScale[d] = h.oldWaveformFileScale;
    h.waveformFileScale[e] = 0.0f;
    h.waveformFileOffset[d] = h.oldWaveformFileOffset;
    h.waveformFileOffset[e] = 0.0f;
    h.waveformFileSweep[d] = h.oldWaveformFileSweep;
    h.waveformFileSweep[e] = 0;
    h.waveformFileChannel[d] = h.oldWaveformFileChannel;
    h.waveformFileChannel[e] = 0;
    copyZeroFilled(h.waveformFilePath[d], h.oldWaveformFilePath, kOldPathChars);
    std::memset(h.waveformFilePath[e], 0, kOldPathChars);

    // The header is both source and destination here, without the temporary copy that
    // promoteHeader makes. These helpers must therefore not clear the old fields before reading
    // them.
    promoteTelegraph(h, h);
    promoteTrain(h, h, d);
    promoteLeakAndList(h, h, d);
    copyZeroFilled(h.listValues[d], h.oldListValues, kOldListChars);

    for (std::size_t i = 0; i < 4; ++i) {
        h.outputFactor2074[i] = 1.0f;
        h.outputOffset2090[i] = 0.0f;
    }
    copyZeroFilled(h.fileComment, h.oldComment, kOldCommentChars);
    h.startDate = fixTwoDigitYear(h.startDate);
    h.setting4832 = 1;
    h.manualInfoFlag368 = h.manualInfoStrategy != 0 ? 1 : 0;
}

void applyVersionFixes(AbfHeader& h) {
    for (std::size_t k = 0; k < 2; ++k) {
        h.bellEnable[k] = 0;
        h.bellSetting1972[k] = 1;
        h.bellSetting1976[k] = 1;
    }
    if (static_cast<double>(h.fileVersion) < kOemTextBelow) {
        oemToAnsiInPlace(h.oldComment, sizeof h.oldComment);
        // Each two-dimensional name array is converted as one run of characters, starting from its
        // first element.
        oemToAnsiInPlace(&h.channelNames[0][0], sizeof h.channelNames);
        oemToAnsiInPlace(&h.channelUnits[0][0], sizeof h.channelUnits);
        oemToAnsiInPlace(&h.outputNames[0][0], sizeof h.outputNames);
        oemToAnsiInPlace(&h.outputUnits[0][0], sizeof h.outputUnits);
        oemToAnsiInPlace(h.arithmeticUnits, sizeof h.arithmeticUnits);

        // Samples times interval, scaled by a millionth: 10000 samples at an interval of 100 give
        // 1.0.
        h.statisticsPeriod = static_cast<float>(h.displaySamples214) * h.sampleInterval * 1e-6f;
        h.statisticsMeasurements = 5;
        h.peakMeasurements = 3;
    }
    if (h.fileVersion < kExternalTagBelow) h.externalTagType = 2;
}

void normaliseReadHeader(AbfHeader& h, float version) {
    // Total and block are valid only as a pair, so if either is missing both are cleared.
    if (h.synchArrayTotal <= 0 || h.synchArrayBlock <= 0) {
        h.synchArrayTotal = 0;
        h.synchArrayBlock = 0;
    }
    // Written as a negated comparison so that a NaN is replaced too, along with zero and negative
    // ranges.
    if (!(h.adcRange > kMinRange)) h.adcRange = kDefaultRange;
    if (!(h.dacRange > kMinRange)) h.dacRange = kDefaultRange;

    // Must run before the stamping below, because upgradeOldHeader looks at fileType as it was
    // read. The repairs further down then also cover the values it fills in.
    if (version < kUpgradedVersion) upgradeOldHeader(h);

    h.headerVersion = kCurrentHeaderVersion;
    h.headerSize = static_cast<std::int32_t>(kHeaderSize);
    h.fileType = 1;
    h.legacyFloats = 0;

    // Only -2 and -3 are kept; any other value becomes -1.
    if (h.trialTriggerSource != -2 && h.trialTriggerSource != -3) h.trialTriggerSource = -1;
    if (h.setting2022 < 0.001f) h.setting2022 = 0.1f;
    for (std::size_t i = 0; i < kOutputCount; ++i) {
        if (h.leakPolarity[i] == 0) h.leakPolarity[i] = 1;
        if (h.waveformFileSweep[i] == -1) h.waveformFileSweep[i] = 0;
        if (h.waveformEnable[i] == 0 && h.waveformSource[i] == 0) h.waveformSource[i] = 1;
    }
    if (h.peakSmoothing < 1) h.peakSmoothing = 1;
    // The default pair is applied only if both are zero; a single zero is left as it is.
    if (h.setting1980 == 0 && h.setting1982 == 0) {
        h.setting1980 = 64;
        h.setting1982 = 1;
    }
    if (!isArithmeticOperator(h.arithmeticOperator[0])) {
        h.arithmeticOperator[0] = '+';
        h.arithmeticOperator[1] = ' ';
    }
    if (h.arithmeticExpression != 0 && h.arithmeticExpression != 1) h.arithmeticExpression = 0;
    h.startDate = fixTwoDigitYear(h.startDate);
}
