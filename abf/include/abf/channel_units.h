#pragma once
// A channel's stored samples in its own unit (pA, mV, ...).
//
// An int16 sample is a converter count. The converter spans `adcRange` volts over
// `adcResolution` counts, so one count is adcRange / adcResolution volts at its input. Between
// the cell and the converter the signal passes the instrument (`instrumentScaleFactor`, volts per
// unit), the signal conditioner (`signalGain`), the programmable gain of the acquisition board
// (`programmableGain`) and, when the amplifier telegraphs its gain for this channel, an extra gain
// (the per-channel telegraph arrays of the extended header; the reader fills them from the older
// single-channel `autosample...` fields). Each multiplies the volts the converter sees, so each
// divides the value of a count:
//
//   value = sample * adcRange / adcResolution
//                  / (instrumentScaleFactor * signalGain * programmableGain * extraGain)
//           + instrumentOffset - signalOffset
//
// with extraGain 1 when the telegraph is off. All per-channel fields are indexed by the
// physical channel number (what `samplingSequence` lists). float32 files store values already
// in units: scale 1, offset 0.
//
// A factor of zero, NaN or infinity (or a resolution that is not positive, or an offset that is
// not finite) leaves the channel without a scale: callers show its stored counts and say so. A
// negative factor is kept; it inverts the signal.

#include <vector>

#include "abf/header.h"

struct ChannelUnits {
    int channel = -1;        // physical channel number
    bool scaled = false;     // false: no usable scale, the values stay stored counts
    double scale = 1;        // units per stored count (1 for float32 data)
    double offset = 0;       // units added after scaling
    bool telegraph = false;  // the telegraphed extra gain is part of the scale
    double extraGain = 1;    // that gain, or 1
    // Without a scale: the header field that broke the chain (a static string), else null.
    const char* brokenField = nullptr;
};

// The scale and offset of one physical channel (0..15; any other number has no scale).
ChannelUnits channelUnits(const AbfHeader& header, int channel);

// One entry per sampled channel, in sampling order (the first `channelCount` entries of
// `samplingSequence`, at most 16).
std::vector<ChannelUnits> channelUnits(const AbfHeader& header);

// A stored sample in units: sample * scale + offset (the sample itself without a scale).
inline double toUnits(const ChannelUnits& units, double sample) {
    return units.scaled ? sample * units.scale + units.offset : sample;
}
