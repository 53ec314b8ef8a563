#pragma once
// Where the 2048-byte layout's single set of stimulus settings lives in the 6144-byte layout:
// the element of the per-output arrays named by activeOutput; the amplifier telegraph of the
// autosampled channel; the train settings of the output named by oldTrainOutput. Promotion and
// the repair of an old header both map the fields through here.

#include <cstddef>
#include <cstdint>

#include "abf/header.h"

inline constexpr std::size_t kOldPathChars = 84;
inline constexpr std::size_t kOldListChars = 80;
inline constexpr std::size_t kOldCommentChars = 56;

// The per-output element that holds the old layout's settings.
inline int oldOutputIndex(std::int16_t activeOutput) { return activeOutput == 1 ? 1 : 0; }

inline bool isChannelNumber(std::int16_t channel) {
    return channel >= 0 && channel < static_cast<std::int16_t>(kChannelCount);
}

// The autosample settings into the telegraph arrays of the autosampled channel, if it is one.
// d and s may be the same header.
inline void promoteTelegraph(AbfHeader& d, const AbfHeader& s) {
    const std::int16_t k = s.autosampleChannel;
    if (!isChannelNumber(k)) return;
    d.telegraphEnable[k] = s.autosampleEnable;
    d.telegraphInstrument[k] = s.autosampleInstrument;
    d.telegraphExtraGain[k] = s.autosampleExtraGain;
    d.telegraphFilter[k] = s.autosampleFilter;
    d.telegraphMembraneCap[k] = s.autosampleMembraneCap;
}

// The train settings into element a, when the old train belonged to that output. The older
// post-train period has no place in the per-output arrays. d and s may be the same header.
inline void promoteTrain(AbfHeader& d, const AbfHeader& s, int a) {
    if (a != s.oldTrainOutput) return;
    d.trainEnable[a] = s.oldTrainEnable;
    d.trainPulses[a] = s.oldTrainPulses;
    d.trainBaselineDuration[a] = s.oldTrainBaselineDuration;
    d.trainBaselineLevel[a] = s.oldTrainBaselineLevel;
    d.trainStepDuration[a] = s.oldTrainStepDuration;
    d.trainStepLevel[a] = s.oldTrainStepLevel;
    d.trainPostLevel[a] = s.oldTrainPostLevel;
}

// The leak-subtraction and user-list switches into element a (the list text is copied by the
// caller, each in its own way). d and s may be the same header.
inline void promoteLeakAndList(AbfHeader& d, const AbfHeader& s, int a) {
    d.leakEnable[a] = s.oldLeakEnable;
    d.leakPolarity[a] = s.oldLeakPolarity;
    d.leakSetting4464[a] = s.oldLeakSetting1940;
    d.leakValue4468[a] = s.oldLeakValue1942;
    d.listEnable[a] = s.oldListEnable;
    d.listParameter[a] = s.oldListParameter;
}
