/*
 * Derives each channel's scale and offset from the header's gain fields. The header overload walks
 * the sampling sequence and calls the single-channel one, which picks the telegraph source, checks
 * every factor and only then computes. A field that fails ends the work early through
 * withoutScale, so callers get a neutral scale and the field's name instead of an infinity or NaN.
 */
#include "abf/channel_units.h"

#include <algorithm>
#include <cmath>

namespace {

bool usableFactor(double value) { return std::isfinite(value) && value != 0; }

// Keeps the channel and telegraph values found so far; only the scaling is neutralised.
ChannelUnits withoutScale(ChannelUnits units, const char* field) {
    units.scaled = false;
    units.scale = 1;
    units.offset = 0;
    units.brokenField = field;
    return units;
}

}  // namespace

ChannelUnits channelUnits(const AbfHeader& header, int channel) {
    ChannelUnits units;
    units.channel = channel;
    if (channel < 0 || channel >= static_cast<int>(kChannelCount))
        return withoutScale(units, "samplingSequence");
    if (header.dataFormat != 0) {
        units.scaled = true;
        return units;
    }
    const auto c = static_cast<std::size_t>(channel);

    // A record in the older layout has no per-channel telegraph arrays; its single-channel
    // fields are what the reader would have copied into them.
    if (isExtendedHeader(header)) {
        units.telegraph = header.telegraphEnable[c] != 0;
        if (units.telegraph) units.extraGain = header.telegraphExtraGain[c];
    } else {
        units.telegraph = header.autosampleEnable != 0 && header.autosampleChannel == channel;
        if (units.telegraph) units.extraGain = header.autosampleExtraGain;
    }

    const struct {
        double value;
        const char* field;
    } factors[] = {
        {header.adcRange, "adcRange"},
        {header.instrumentScaleFactor[c], "instrumentScaleFactor"},
        {header.signalGain[c], "signalGain"},
        {header.programmableGain[c], "programmableGain"},
        {units.extraGain, "telegraphExtraGain"},
    };
    // The first unusable factor in table order is the one reported.
    for (const auto& factor : factors) {
        if (!usableFactor(factor.value)) return withoutScale(units, factor.field);
    }
    if (header.adcResolution <= 0) return withoutScale(units, "adcResolution");
    const double instrumentOffset = header.instrumentOffset[c];
    const double signalOffset = header.signalOffset[c];
    if (!std::isfinite(instrumentOffset)) return withoutScale(units, "instrumentOffset");
    if (!std::isfinite(signalOffset)) return withoutScale(units, "signalOffset");

    // In double: the product of four floats neither overflows nor underflows there.
    const double gain = static_cast<double>(header.instrumentScaleFactor[c]) *
                        header.signalGain[c] * header.programmableGain[c] * units.extraGain;
    // With adcRange 10, adcResolution 2000 and gains 0.5, 1, 10 and 1, gain is 5 and the scale 10
    // / 2000 / 5 = 0.001.
    units.scale = static_cast<double>(header.adcRange) / header.adcResolution / gain;
    units.offset = instrumentOffset - signalOffset;
    if (!usableFactor(units.scale)) return withoutScale(units, "adcRange");
    units.scaled = true;
    return units;
}

std::vector<ChannelUnits> channelUnits(const AbfHeader& header) {
    std::vector<ChannelUnits> all;
    // A negative count gives an empty list. A sequence entry out of range still adds an element,
    // marked samplingSequence, so index k stays the position in the sequence.
    const int count = std::clamp<int>(header.channelCount, 0, static_cast<int>(kChannelCount));
    for (int k = 0; k < count; ++k) all.push_back(channelUnits(header, header.samplingSequence[k]));
    return all;
}
