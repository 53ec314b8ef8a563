#pragma once
// The ABF header record and the quantities derived from it.
//
// File layout: the header starts at byte 0; everything after it is addressed in 512-byte blocks
// (byte offset = block * 512, block 0 = section absent). All integers and floats are
// little-endian, floats IEEE single precision; text fields are fixed-width, blank padded and not
// terminated. Two layouts exist:
//   - the older one, 2048 bytes, with one set of stimulus settings for the output named by
//     `activeOutput`;
//   - the extended one, 6144 bytes: bytes 0..2047 as the older layout, then per-output (2 analog
//     outputs) and per-channel arrays and the long comment.
//
// `AbfHeader` is that record byte for byte: every field at its file offset (checked below at
// compile time), built from byte-aligned little-endian fields (`LeField`). The build refuses
// big-endian hosts, so a field's bytes are its value. Fields named `reservedNNN` are bytes this
// library never interprets; fields named after their group and offset (`displaySetting200`,
// `leakSetting1940`, ...) are carried, defaulted or mapped between the layouts but have no meaning
// in this program.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>

constexpr std::uint32_t kBlockSize = 512;
constexpr std::uint32_t kOldHeaderSize = 2048;
constexpr std::uint32_t kHeaderSize = 6144;
constexpr std::int32_t kAbfSignature = 0x20464241;  // the bytes "ABF "
constexpr float kCurrentHeaderVersion = 1.65f;
constexpr float kDemotedHeaderVersion = 1.5f;
constexpr std::size_t kChannelCount = 16;  // per-channel arrays
constexpr std::size_t kOutputCount = 2;    // per-output arrays of the extended layout
constexpr std::size_t kEpochCount = 10;

// Values of the fileType field: an ABF file, or one of the two older layouts read as ABF.
enum FileType : std::int16_t {
    FileTypeNone = 0,
    FileTypeAbf = 1,
    OldRecordingLayout = 2,
    OldStimulationLayout = 3,
};

enum OperationMode : std::int16_t {
    ModeVariableEvents = 1,
    ModeFixedEvents = 2,
    ModeContinuous = 3,
    ModeOscilloscope = 4,
    ModeEpisodic = 5,
};

// A little-endian field at any byte offset: reads and writes go through memcpy, so a field never
// needs alignment and no reference to a misaligned integer is ever formed. It converts to and
// from its value type; arithmetic, comparisons and switch work on the value. A pointer or
// non-const reference to the value type cannot be taken (copy the value out instead).
template <typename T>
class LeField {
  public:
    LeField() = default;
    LeField& operator=(T value) {
        std::memcpy(bytes_, &value, sizeof value);
        return *this;
    }
    operator T() const {
        T value;
        std::memcpy(&value, bytes_, sizeof value);
        return value;
    }
    LeField& operator+=(T v) { return *this = static_cast<T>(T(*this) + v); }
    LeField& operator-=(T v) { return *this = static_cast<T>(T(*this) - v); }
    LeField& operator++() { return *this += T(1); }
    LeField& operator--() { return *this -= T(1); }
    T operator++(int) {
        T old = *this;
        ++*this;
        return old;
    }
    T operator--(int) {
        T old = *this;
        --*this;
        return old;
    }
    friend std::ostream& operator<<(std::ostream& out, const LeField& field) {
        return out << +T(field);
    }

  private:
    unsigned char bytes_[sizeof(T)];
};

using LeInt16 = LeField<std::int16_t>;
using LeInt32 = LeField<std::int32_t>;
using LeFloat = LeField<float>;
static_assert(alignof(LeInt32) == 1 && sizeof(LeInt32) == 4);

struct AbfHeader {
    // --- bytes 0..2047: common to both layouts ---
    LeInt32 signature;
    LeFloat fileVersion;
    LeInt16 operationMode;
    LeInt32 acquiredSamples;
    LeInt16 skippedSamples;
    LeInt32 sweepTotal;
    LeInt32 startDate;
    LeInt32 startTime;
    LeInt32 stopwatchTime;
    LeFloat headerVersion;
    LeInt16 fileType;
    LeInt16 legacyFloats;
    LeInt32 dataSectionBlock;
    LeInt32 tagSectionBlock;
    LeInt32 tagTotal;
    LeInt32 scopeSectionBlock;
    LeInt32 scopeTotal;
    LeInt32 oldWaveformFileBlock;
    LeInt32 oldWaveformFileSweeps;
    char reserved68[4];
    LeInt32 deltaSectionBlock;
    LeInt32 deltaTotal;
    LeInt32 voiceTagBlock;
    LeInt32 voiceTagTotal;
    char reserved88[4];
    LeInt32 synchArrayBlock;
    LeInt32 synchArrayTotal;
    LeInt16 dataFormat;
    char reserved102[2];
    LeInt32 statisticsBlock;
    char reserved108[12];
    LeInt16 channelCount;
    LeFloat sampleInterval;
    LeFloat secondSampleInterval;
    LeFloat synchTimeUnit;
    LeFloat secondsPerRun;
    LeInt32 samplesPerSweep;
    LeInt32 preTriggerSamples;
    LeInt32 sweepsPerRun;
    LeInt32 runsPerTrial;
    LeInt32 trialCount;
    LeInt16 averagingMode;
    LeInt16 undoRunCount;
    LeInt16 firstSweepInRun;
    LeFloat triggerThreshold;
    LeInt16 triggerSource;
    LeInt16 triggerAction;
    LeInt16 triggerPolarity;
    LeFloat scopeOutputInterval;
    LeFloat sweepStartToStart;
    LeFloat runStartToStart;
    LeFloat trialStartToStart;
    LeInt32 averageCount;
    LeInt32 clockChange;
    LeInt16 displaySetting198;
    LeInt16 displaySetting200;
    LeInt16 displaySetting202;
    LeInt16 displaySetting204;
    LeInt16 displaySetting206;
    LeInt32 displaySetting208;
    LeInt16 displaySetting212;
    LeInt32 displaySamples214;
    LeInt32 displaySamples218;
    LeInt32 displayWindowStart222;
    LeInt32 displayWindowEnd226;
    LeInt16 displaySetting230;
    char reserved232[2];
    LeFloat statisticsPeriod;
    LeInt32 statisticsMeasurements;
    char reserved242[2];
    LeFloat adcRange;
    LeFloat dacRange;
    LeInt32 adcResolution;
    LeInt32 dacResolution;
    LeInt16 experimentType;
    LeInt16 autosampleEnable;
    LeInt16 autosampleChannel;
    LeInt16 autosampleInstrument;
    LeFloat autosampleExtraGain;
    LeFloat autosampleFilter;
    LeFloat autosampleMembraneCap;
    LeInt16 manualInfoStrategy;
    LeFloat cellId[3];
    char creatorInfo[16];
    char oldComment[56];
    char reserved366[2];
    LeInt16 manualInfoFlag368;
    char reserved370[8];
    LeInt16 channelToLogical[kChannelCount];
    LeInt16 samplingSequence[kChannelCount];
    char channelNames[kChannelCount][10];
    char channelUnits[kChannelCount][8];
    LeFloat programmableGain[kChannelCount];
    LeFloat displayAmplification[kChannelCount];
    LeFloat displayOffset[kChannelCount];
    LeFloat instrumentScaleFactor[kChannelCount];
    LeFloat instrumentOffset[kChannelCount];
    LeFloat signalGain[kChannelCount];
    LeFloat signalOffset[kChannelCount];
    LeFloat lowpassFilter[kChannelCount];
    LeFloat highpassFilter[kChannelCount];
    char outputNames[4][10];
    char outputUnits[4][8];
    LeFloat outputScaleFactor[4];
    LeFloat outputHoldingLevel[4];
    char reserved1410[12];
    LeInt16 outPulseEnable;
    LeInt16 outPulseSetting1424;
    LeInt16 outPulseSetting1426;
    LeInt16 outPulseSetting1428;
    LeInt16 outPulseSetting1430;
    LeInt16 outPulseSetting1432;
    LeInt16 outPulseSetting1434;
    LeInt16 digitalEnable;
    LeInt16 oldWaveformSource;
    LeInt16 activeOutput;
    LeInt16 oldInterSweepLevel;
    LeInt16 oldEpochType[kEpochCount];
    LeFloat oldEpochInitLevel[kEpochCount];
    LeFloat oldEpochLevelStep[kEpochCount];
    LeInt16 oldEpochInitDuration[kEpochCount];
    LeInt16 oldEpochDurationStep[kEpochCount];
    LeInt16 digitalSetting1584;
    LeInt16 digitalSetting1586;
    LeInt16 digitalSettings1588[10];
    char reserved1608[12];
    LeFloat oldWaveformFileScale;
    LeFloat oldWaveformFileOffset;
    char reserved1628[2];
    LeInt16 oldWaveformFileSweep;
    LeInt16 oldWaveformFileChannel;
    char oldWaveformFilePath[84];
    LeInt16 oldTrainEnable;
    LeInt16 oldTrainOutput;
    // conditioning train of the older layout (`oldTrainFields`)
    LeInt32 oldTrainPulses;
    LeFloat oldTrainBaselineDuration;
    LeFloat oldTrainBaselineLevel;
    LeFloat oldTrainStepDuration;
    LeFloat oldTrainStepLevel;
    LeFloat oldTrainPostDuration;
    LeFloat oldTrainPostLevel;
    char reserved1750[12];
    LeInt16 oldListParameter;
    char oldListValues[80];
    // peak detection (`autopeakFields`)
    LeInt16 peakEnable;
    LeInt16 peakPolarity;
    LeInt16 peakChannel;
    LeInt16 peakSearchMode;
    LeInt32 peakStart;
    LeInt32 peakEnd;
    LeInt16 peakSmoothing;
    LeInt16 peakBaseline;
    LeInt16 peakAverage;
    char reserved1866[10];
    LeInt32 peakMeasurements;
    // channel arithmetic (`arithmeticFields`)
    LeInt16 arithmeticEnable;
    LeFloat arithmeticUpperLimit;
    LeFloat arithmeticLowerLimit;
    LeInt16 arithmeticChannelA;
    LeInt16 arithmeticChannelB;
    LeFloat arithmeticK1;
    LeFloat arithmeticK2;
    LeFloat arithmeticK3;
    LeFloat arithmeticK4;
    char arithmeticOperator[2];
    char arithmeticUnits[8];
    LeFloat arithmeticK5;
    LeFloat arithmeticK6;
    LeInt16 arithmeticExpression;
    char reserved1930[2];
    LeInt16 oldLeakEnable;
    LeInt16 leakSetting1934;
    LeInt16 oldLeakPolarity;
    LeInt16 leakSubSweeps;
    LeInt16 oldLeakSetting1940;
    LeFloat oldLeakValue1942;
    LeFloat leakSettlingTime;
    LeFloat leakInterval;
    char reserved1954[12];
    LeInt16 oldListEnable;
    LeInt16 bellEnable[2];
    LeInt16 bellSetting1972[2];
    LeInt16 bellSetting1976[2];
    LeInt16 setting1980;
    LeInt32 setting1982;
    char reserved1986[36];
    LeFloat setting2022;
    char reserved2026[2];
    LeInt16 trialTriggerSource;
    char reserved2030[2];
    LeInt16 externalTagType;
    LeInt32 headerSize;
    char reserved2038[10];

    // --- bytes 2048..6143: extended layout only ---
    LeInt32 waveformFileBlock[kOutputCount];
    LeInt32 waveformFileSweeps[kOutputCount];
    char reserved2064[10];
    LeFloat outputFactor2074[4];
    LeFloat outputOffset2090[4];
    char reserved2106[190];
    LeInt16 waveformEnable[kOutputCount];
    LeInt16 waveformSource[kOutputCount];
    LeInt16 interSweepLevel[kOutputCount];
    LeInt16 epochType[kOutputCount][kEpochCount];
    LeFloat epochInitLevel[kOutputCount][kEpochCount];
    LeFloat epochLevelStep[kOutputCount][kEpochCount];
    LeInt32 epochInitDuration[kOutputCount][kEpochCount];
    LeInt32 epochDurationStep[kOutputCount][kEpochCount];
    char reserved2668[40];
    LeFloat waveformFileScale[kOutputCount];
    LeFloat waveformFileOffset[kOutputCount];
    LeInt32 waveformFileSweep[kOutputCount];
    LeInt16 waveformFileChannel[kOutputCount];
    char waveformFilePath[kOutputCount][256];
    char reserved3248[12];
    LeInt16 trainEnable[kOutputCount];
    LeInt32 trainPulses[kOutputCount];
    LeFloat trainBaselineDuration[kOutputCount];
    LeFloat trainBaselineLevel[kOutputCount];
    LeFloat trainStepDuration[kOutputCount];
    LeFloat trainStepLevel[kOutputCount];
    LeFloat trainPostDuration[kOutputCount];
    LeFloat trainPostLevel[kOutputCount];
    char reserved3320[40];
    LeInt16 listEnable[kOutputCount];
    char reserved3364[4];
    LeInt16 listParameter[kOutputCount];
    char reserved3372[4];
    char listValues[4][256];
    char reserved4400[56];
    LeInt16 leakEnable[kOutputCount];
    LeInt16 leakPolarity[kOutputCount];
    LeInt16 leakSetting4464[kOutputCount];
    LeFloat leakValue4468[kOutputCount];
    char reserved4476[36];
    LeInt16 telegraphEnable[kChannelCount];
    LeInt16 telegraphInstrument[kChannelCount];
    LeFloat telegraphExtraGain[kChannelCount];
    LeFloat telegraphFilter[kChannelCount];
    LeFloat telegraphMembraneCap[kChannelCount];
    char reserved4768[64];
    LeInt16 setting4832;
    char reserved4834[320];
    char fileComment[128];
    char reserved5282[862];
};

static_assert(sizeof(AbfHeader) == kHeaderSize);
static_assert(alignof(AbfHeader) == 1);

// File offsets of the named fields.
#define ABF_AT(field, offset) static_assert(offsetof(AbfHeader, field) == (offset), #field)
ABF_AT(signature, 0);
ABF_AT(fileVersion, 4);
ABF_AT(operationMode, 8);
ABF_AT(acquiredSamples, 10);
ABF_AT(skippedSamples, 14);
ABF_AT(sweepTotal, 16);
ABF_AT(startDate, 20);
ABF_AT(startTime, 24);
ABF_AT(stopwatchTime, 28);
ABF_AT(headerVersion, 32);
ABF_AT(fileType, 36);
ABF_AT(legacyFloats, 38);
ABF_AT(dataSectionBlock, 40);
ABF_AT(tagSectionBlock, 44);
ABF_AT(tagTotal, 48);
ABF_AT(scopeSectionBlock, 52);
ABF_AT(scopeTotal, 56);
ABF_AT(oldWaveformFileBlock, 60);
ABF_AT(oldWaveformFileSweeps, 64);
ABF_AT(deltaSectionBlock, 72);
ABF_AT(deltaTotal, 76);
ABF_AT(voiceTagBlock, 80);
ABF_AT(voiceTagTotal, 84);
ABF_AT(synchArrayBlock, 92);
ABF_AT(synchArrayTotal, 96);
ABF_AT(dataFormat, 100);
ABF_AT(statisticsBlock, 104);
ABF_AT(channelCount, 120);
ABF_AT(sampleInterval, 122);
ABF_AT(secondSampleInterval, 126);
ABF_AT(synchTimeUnit, 130);
ABF_AT(secondsPerRun, 134);
ABF_AT(samplesPerSweep, 138);
ABF_AT(preTriggerSamples, 142);
ABF_AT(sweepsPerRun, 146);
ABF_AT(runsPerTrial, 150);
ABF_AT(trialCount, 154);
ABF_AT(averagingMode, 158);
ABF_AT(undoRunCount, 160);
ABF_AT(firstSweepInRun, 162);
ABF_AT(triggerThreshold, 164);
ABF_AT(triggerSource, 168);
ABF_AT(triggerAction, 170);
ABF_AT(triggerPolarity, 172);
ABF_AT(scopeOutputInterval, 174);
ABF_AT(sweepStartToStart, 178);
ABF_AT(runStartToStart, 182);
ABF_AT(trialStartToStart, 186);
ABF_AT(averageCount, 190);
ABF_AT(clockChange, 194);
ABF_AT(displaySetting198, 198);
ABF_AT(displaySetting200, 200);
ABF_AT(displaySetting202, 202);
ABF_AT(displaySetting204, 204);
ABF_AT(displaySetting206, 206);
ABF_AT(displaySetting208, 208);
ABF_AT(displaySetting212, 212);
ABF_AT(displaySamples214, 214);
ABF_AT(displaySamples218, 218);
ABF_AT(displayWindowStart222, 222);
ABF_AT(displayWindowEnd226, 226);
ABF_AT(displaySetting230, 230);
ABF_AT(statisticsPeriod, 234);
ABF_AT(statisticsMeasurements, 238);
ABF_AT(adcRange, 244);
ABF_AT(dacRange, 248);
ABF_AT(adcResolution, 252);
ABF_AT(dacResolution, 256);
ABF_AT(experimentType, 260);
ABF_AT(autosampleEnable, 262);
ABF_AT(autosampleChannel, 264);
ABF_AT(autosampleInstrument, 266);
ABF_AT(autosampleExtraGain, 268);
ABF_AT(autosampleFilter, 272);
ABF_AT(autosampleMembraneCap, 276);
ABF_AT(manualInfoStrategy, 280);
ABF_AT(cellId, 282);
ABF_AT(creatorInfo, 294);
ABF_AT(oldComment, 310);
ABF_AT(manualInfoFlag368, 368);
ABF_AT(channelToLogical, 378);
ABF_AT(samplingSequence, 410);
ABF_AT(channelNames, 442);
ABF_AT(channelUnits, 602);
ABF_AT(programmableGain, 730);
ABF_AT(displayAmplification, 794);
ABF_AT(displayOffset, 858);
ABF_AT(instrumentScaleFactor, 922);
ABF_AT(instrumentOffset, 986);
ABF_AT(signalGain, 1050);
ABF_AT(signalOffset, 1114);
ABF_AT(lowpassFilter, 1178);
ABF_AT(highpassFilter, 1242);
ABF_AT(outputNames, 1306);
ABF_AT(outputUnits, 1346);
ABF_AT(outputScaleFactor, 1378);
ABF_AT(outputHoldingLevel, 1394);
ABF_AT(outPulseEnable, 1422);
ABF_AT(outPulseSetting1424, 1424);
ABF_AT(outPulseSetting1434, 1434);
ABF_AT(digitalEnable, 1436);
ABF_AT(oldWaveformSource, 1438);
ABF_AT(activeOutput, 1440);
ABF_AT(oldInterSweepLevel, 1442);
ABF_AT(oldEpochType, 1444);
ABF_AT(oldEpochInitLevel, 1464);
ABF_AT(oldEpochLevelStep, 1504);
ABF_AT(oldEpochInitDuration, 1544);
ABF_AT(oldEpochDurationStep, 1564);
ABF_AT(digitalSetting1584, 1584);
ABF_AT(digitalSetting1586, 1586);
ABF_AT(digitalSettings1588, 1588);
ABF_AT(oldWaveformFileScale, 1620);
ABF_AT(oldWaveformFileOffset, 1624);
ABF_AT(oldWaveformFileSweep, 1630);
ABF_AT(oldWaveformFileChannel, 1632);
ABF_AT(oldWaveformFilePath, 1634);
ABF_AT(oldTrainEnable, 1718);
ABF_AT(oldTrainOutput, 1720);
ABF_AT(oldTrainPulses, 1722);
ABF_AT(oldTrainBaselineDuration, 1726);
ABF_AT(oldTrainBaselineLevel, 1730);
ABF_AT(oldTrainStepDuration, 1734);
ABF_AT(oldTrainStepLevel, 1738);
ABF_AT(oldTrainPostDuration, 1742);
ABF_AT(oldTrainPostLevel, 1746);
ABF_AT(oldListParameter, 1762);
ABF_AT(oldListValues, 1764);
ABF_AT(peakEnable, 1844);
ABF_AT(peakPolarity, 1846);
ABF_AT(peakChannel, 1848);
ABF_AT(peakSearchMode, 1850);
ABF_AT(peakStart, 1852);
ABF_AT(peakEnd, 1856);
ABF_AT(peakSmoothing, 1860);
ABF_AT(peakBaseline, 1862);
ABF_AT(peakAverage, 1864);
ABF_AT(peakMeasurements, 1876);
ABF_AT(arithmeticEnable, 1880);
ABF_AT(arithmeticUpperLimit, 1882);
ABF_AT(arithmeticLowerLimit, 1886);
ABF_AT(arithmeticChannelA, 1890);
ABF_AT(arithmeticChannelB, 1892);
ABF_AT(arithmeticK1, 1894);
ABF_AT(arithmeticK2, 1898);
ABF_AT(arithmeticK3, 1902);
ABF_AT(arithmeticK4, 1906);
ABF_AT(arithmeticOperator, 1910);
ABF_AT(arithmeticUnits, 1912);
ABF_AT(arithmeticK5, 1920);
ABF_AT(arithmeticK6, 1924);
ABF_AT(arithmeticExpression, 1928);
ABF_AT(oldLeakEnable, 1932);
ABF_AT(leakSetting1934, 1934);
ABF_AT(oldLeakPolarity, 1936);
ABF_AT(leakSubSweeps, 1938);
ABF_AT(oldLeakSetting1940, 1940);
ABF_AT(oldLeakValue1942, 1942);
ABF_AT(leakSettlingTime, 1946);
ABF_AT(leakInterval, 1950);
ABF_AT(oldListEnable, 1966);
ABF_AT(bellEnable, 1968);
ABF_AT(bellSetting1972, 1972);
ABF_AT(bellSetting1976, 1976);
ABF_AT(setting1980, 1980);
ABF_AT(setting1982, 1982);
ABF_AT(setting2022, 2022);
ABF_AT(trialTriggerSource, 2028);
ABF_AT(externalTagType, 2032);
ABF_AT(headerSize, 2034);
ABF_AT(waveformFileBlock, 2048);
ABF_AT(waveformFileSweeps, 2056);
ABF_AT(outputFactor2074, 2074);
ABF_AT(outputOffset2090, 2090);
ABF_AT(waveformEnable, 2296);
ABF_AT(waveformSource, 2300);
ABF_AT(interSweepLevel, 2304);
ABF_AT(epochType, 2308);
ABF_AT(epochInitLevel, 2348);
ABF_AT(epochLevelStep, 2428);
ABF_AT(epochInitDuration, 2508);
ABF_AT(epochDurationStep, 2588);
ABF_AT(waveformFileScale, 2708);
ABF_AT(waveformFileOffset, 2716);
ABF_AT(waveformFileSweep, 2724);
ABF_AT(waveformFileChannel, 2732);
ABF_AT(waveformFilePath, 2736);
ABF_AT(trainEnable, 3260);
ABF_AT(trainPulses, 3264);
ABF_AT(trainBaselineDuration, 3272);
ABF_AT(trainBaselineLevel, 3280);
ABF_AT(trainStepDuration, 3288);
ABF_AT(trainStepLevel, 3296);
ABF_AT(trainPostDuration, 3304);
ABF_AT(trainPostLevel, 3312);
ABF_AT(listEnable, 3360);
ABF_AT(listParameter, 3368);
ABF_AT(listValues, 3376);
ABF_AT(leakEnable, 4456);
ABF_AT(leakPolarity, 4460);
ABF_AT(leakSetting4464, 4464);
ABF_AT(leakValue4468, 4468);
ABF_AT(telegraphEnable, 4512);
ABF_AT(telegraphInstrument, 4544);
ABF_AT(telegraphExtraGain, 4576);
ABF_AT(telegraphFilter, 4640);
ABF_AT(telegraphMembraneCap, 4704);
ABF_AT(setting4832, 4832);
ABF_AT(fileComment, 5154);
#undef ABF_AT

// Bytes per stored sample: 2 (int16) when `dataFormat` is 0, else 4 (float32).
std::uint32_t sampleSize(const AbfHeader& header);

// Byte offset of a block number; 64-bit, so no block number of the header can overflow it.
constexpr std::int64_t blockOffset(std::int32_t block) {
    return static_cast<std::int64_t>(block) * kBlockSize;
}

// Where the samples begin: `dataSectionBlock` * 512, plus `skippedSamples` samples in continuous
// mode only. A 32-bit byte offset (wraps for nonsense block numbers; readers check it against the
// file size).
std::uint32_t dataSectionOffset(const AbfHeader& header);

// Microseconds per stored sample, rounded so that one scan of all channels is a whole multiple
// of 0.1 microsecond. `which` 1 uses `sampleInterval`, 2 `secondSampleInterval`. A channel count
// below 1 counts as 1.
double effectiveSampleInterval(const AbfHeader& header, int which = 1);

// True for a 6144-byte record: the "ABF " signature with `headerVersion` >= 1.65 and `headerSize`
// 6144, or any `dataSectionBlock` outside 10..12 (so an all-zero record counts as extended).
bool isExtendedHeader(const AbfHeader& record);

// Fills a fresh 6144-byte working header from a caller's record, rebuilding the per-output arrays
// from the single-output fields when the record is a 2048-byte one.
void promoteHeader(AbfHeader& destination, const AbfHeader& source);

// Fills a caller's record from an extended working header: all 6144 bytes when both are extended,
// else the first 2048 (marked version 1.5, size 2048); the single-output fields are refilled from
// the per-output arrays either way.
void demoteHeader(AbfHeader& destination, const AbfHeader& source);

// Sets the record to the defaults of a new header, through demoteHeader: a record that looks like
// a 2048-byte one gets the older layout. Start from a value-initialised record (`AbfHeader h{};`)
// for the full 6144-byte defaults; a default-made one holds stray bytes.
void abfInitHeader(AbfHeader* header);
