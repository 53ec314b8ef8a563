// The defaults of a new header.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "abf/header.h"

namespace {

// Text fields are padded with spaces to their full width and carry no terminating NUL.
template <std::size_t N>
void blank(char (&field)[N]) {
    std::memset(field, ' ', N);
}

template <std::size_t N, std::size_t M>
void blank(char (&field)[N][M]) {
    std::memset(field, ' ', N * M);
}

// "<prefix><number left-aligned in 8>" cut to the 10 characters of a name field.
void numberedName(char (&field)[10], const char* prefix, int number) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%-8d", prefix, number);
    std::memcpy(field, text, sizeof field);
}

// The text may have at most 8 characters; its NUL is not copied.
void units(char (&field)[8], const char* text) {
    std::memset(field, ' ', sizeof field);
    std::memcpy(field, text, std::strlen(text));
}

}  // namespace

// Builds the defaults in a local extended header and hands them to the caller's through
// demoteHeader. A null pointer is ignored.
void abfInitHeader(AbfHeader* header) {
    if (header == nullptr) return;
    AbfHeader w;
    // Whatever is not set below stays zero.
    std::memset(&w, 0, sizeof w);

    blank(w.creatorInfo);
    blank(w.channelNames);
    blank(w.channelUnits);
    blank(w.outputNames);
    blank(w.outputUnits);
    blank(w.oldListValues);
    blank(w.arithmeticUnits);
    blank(w.waveformFilePath);
    blank(w.listValues);
    blank(w.fileComment);
    std::memcpy(w.arithmeticOperator, "+ ", 2);

    // Signature, version and size, together with data block 12 below, make isExtendedHeader accept
    // w. Changing one of them would change how demoteHeader copies it.
    w.signature = kAbfSignature;
    w.fileVersion = kCurrentHeaderVersion;
    w.headerVersion = kCurrentHeaderVersion;
    w.headerSize = static_cast<std::int32_t>(kHeaderSize);
    w.operationMode = ModeContinuous;
    w.fileType = 1;
    w.channelCount = 1;
    w.sampleInterval = 100.0f;
    w.samplesPerSweep = 512;
    w.sweepsPerRun = 1;
    w.preTriggerSamples = 16;
    w.dataSectionBlock = 12;
    w.adcRange = 10.24f;
    w.dacRange = 10.24f;
    w.adcResolution = 32768;
    w.dacResolution = 32768;

    w.displaySetting198 = 1;
    w.displaySetting200 = 1;
    w.displaySetting202 = 1;
    w.displaySetting204 = 1;
    w.displaySetting206 = 1;
    w.displaySetting212 = 0;
    w.displaySetting230 = 1;
    w.peakPolarity = 1;
    w.peakSmoothing = 1;
    w.setting4832 = 1;
    w.experimentType = 2;
    w.leakSubSweeps = 2;
    w.externalTagType = 2;
    w.peakSearchMode = -2;
    w.peakBaseline = -2;
    w.setting1980 = 64;
    w.trialTriggerSource = -1;
    w.statisticsMeasurements = 5;
    w.displaySamples218 = 16384;
    // Needs sampleInterval to be set already, or it would divide by zero. An interval of 100 gives
    // 10.
    w.displaySamples214 = static_cast<std::int32_t>(std::trunc(1.0 / w.sampleInterval * 1000));
    w.statisticsPeriod = 1.0f;
    w.arithmeticK1 = 1.0f;
    w.arithmeticK3 = 1.0f;
    w.arithmeticUpperLimit = 100.0f;
    w.arithmeticLowerLimit = -100.0f;
    w.peakMeasurements = 3;
    w.setting1982 = 1;
    w.setting2022 = 0.1f;

    for (std::size_t i = 0; i < kChannelCount; ++i) {
        numberedName(w.channelNames[i], "AI #", static_cast<int>(i));
        units(w.channelUnits[i], "pA");
        w.channelToLogical[i] = static_cast<std::int16_t>(i);
        // Channel 0 is the only one sampled, in line with the channelCount of 1; -1 marks the
        // unused places in the sequence.
        w.samplingSequence[i] = i == 0 ? 0 : -1;
        w.programmableGain[i] = 1.0f;
        w.displayAmplification[i] = 1.0f;
        w.signalGain[i] = 1.0f;
        w.telegraphExtraGain[i] = 1.0f;
        w.instrumentScaleFactor[i] = 0.1f;
        w.lowpassFilter[i] = 100000.0f;
        w.telegraphFilter[i] = 100000.0f;
    }
    for (int i = 0; i < 4; ++i) {
        numberedName(w.outputNames[i], "AO #", i);
        units(w.outputUnits[i], "mV");
        w.outputScaleFactor[i] = 20.0f;
        w.outputFactor2074[i] = 1.0f;
        w.outputOffset2090[i] = 0.0f;
    }
    for (std::size_t i = 0; i < kOutputCount; ++i) {
        w.waveformFileScale[i] = 1.0f;
        w.bellEnable[i] = 0;
        w.bellSetting1972[i] = 1;
        w.bellSetting1976[i] = 1;
        w.leakPolarity[i] = 1;
    }

    // The caller's header is read before it is overwritten. If it already passes isExtendedHeader
    // it receives all kHeaderSize bytes, otherwise just the first kOldHeaderSize with the demoted
    // version. Either way demoteHeader fills the single-output fields from the per-output ones,
    // which is why they are not set here.
    demoteHeader(*header, w);
}
