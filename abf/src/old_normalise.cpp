/*
 * Rewrites the parameter block in place, so that the converters can read early files as if they
 * were later ones. Several slots change meaning on the way: old values are first moved to the
 * per-entry tables or to other slots, and only then are their places overwritten. The order of the
 * statements therefore matters.
 */
#include "old_normalise.h"

namespace {

constexpr int kScaleFactors = 112;    // P[112..127]: per input entry instrument scale factor
constexpr int kDisplayGains = 128;    // P[128..143]: per input entry display amplification
constexpr int kDisplayOffsets = 144;  // P[144..159]: per input entry display offset
constexpr int kEntries = 16;
constexpr int kSamplesPerBlock = 512;

// Where a file stores zero for a factor, this 1 remains.
void fillGainsWithOne(OldParams& p) {
    for (int i = 0; i < kEntries; ++i) {
        p[kScaleFactors + i] = 1.0f;
        p[kDisplayGains + i] = 1.0f;
    }
}

void defaultConverters(OldParams& p) {
    if (p[52] == 0.0f) p[52] = 10.0f;
    if (p[54] == 0.0f) p[54] = 12.0f;
    if (p[53] == 0.0f) p[53] = 10.0f;
    if (p[55] == 0.0f) p[55] = 12.0f;
}

}  // namespace

bool normaliseOldRecording(OldParams& p) {
    if (p[14] == 1.0f) p[14] = 2.0f;
    // Clearing P[14] makes convertOldRecording choose the variable-event mode, and a P[22] of 0
    // means no tag block.
    if (p[22] == -1.0f) {
        p[22] = 0.0f;
        p[14] = 0.0f;
    }
    if (p[32] == 0.0f) p[32] = 1.0f;
    p[32] *= 1000.0f;
    fillGainsWithOne(p);
    // A stored 50 becomes a factor of 0.05.
    if (p[48] != 0.0f) p[kScaleFactors] = p[kScaleFactors + 15] = static_cast<float>(p[48] * 0.001);
    p[31] = 0.0f;
    if (p[60] != 0.0f) p[kDisplayGains] = p[kDisplayGains + 15] = p[60];
    p[60] = 0.0f;
    p[kDisplayOffsets] = p[kDisplayOffsets + 15] = p[61];
    // 1536 becomes 3 blocks, while 0 and 700 are refused. P has already been altered when this
    // returns false.
    const std::int16_t k = truncToInt16(p[11]);
    if (k == 0 || k % kSamplesPerBlock != 0) return false;
    p[11] = static_cast<float>(k / kSamplesPerBlock);
    defaultConverters(p);
    // convertOldRecording subtracts P[49] from the sample count.
    p[49] = 0.0f;
    return true;
}

void normaliseOldStimulation(OldParams& p) {
    if (p[11] < 1.0f) p[11] = 1.0f;
    if (p[12] < 1.0f) p[12] = 1.0f;
    if (p[15] == 0.0f) p[15] = 1.0f;
    if (p[16] == 0.0f) p[16] = 1.0f;
    if (p[23] < 1.0f) p[23] = 1.0f;
    p[32] *= 1000.0f;
    p[1] = p[47] + 1.0f;
    if (!(p[1] >= 1.0f)) p[1] = 1.0f;  // also catches NaN
    if (p[41] == 0.0f) p[41] = 10.0f;
    if (p[42] == 0.0f) p[42] = 10.0f;
    fillGainsWithOne(p);
    if (p[48] != 0.0f) p[kScaleFactors] = p[kScaleFactors + 15] = static_cast<float>(p[48] * 0.001);
    if (p[49] != 0.0f)
        p[kScaleFactors + 1] = p[kScaleFactors + 14] = static_cast<float>(p[49] * 0.001);
    if (p[60] != 0.0f) p[kDisplayGains] = p[kDisplayGains + 15] = p[60];
    p[kDisplayOffsets] = p[kDisplayOffsets + 15] = p[61];
    if (p[62] != 0.0f) p[kDisplayGains + 1] = p[kDisplayGains + 14] = p[62];
    p[kDisplayOffsets + 1] = p[kDisplayOffsets + 14] = p[63];
    defaultConverters(p);

    const float waveformKind = p[17];
    if (waveformKind == 4.0f || waveformKind == 2.0f) {
        // P[45] must be cleared before P[56] is derived from it. With P[23] = 2, P[29] = 300 and
        // P[45] = 0, P[56] becomes 700.
        if (waveformKind == 2.0f) {
            p[45] = 0.0f;
            p[80] = 0.0f;
        }
        p[56] = p[23] * 500.0f - (p[29] + p[45]);
        p[86] = p[87] = p[88] = p[89] = 1.0f;
        p[83] = p[84] = 0.0f;
    } else if (waveformKind == 5.0f) {
        p[86] = p[87] = p[88] = p[89] = 2.0f;
    } else if (waveformKind == 6.0f) {
        p[26] = 0.0f;
        // Saves P[31] before it is cleared below.
        p[25] = p[31];
        p[29] = p[23] * 500.0f;
        p[59] = 0.0f;
        p[86] = 2.0f;
        p[56] = 0.0f;
        p[45] = 0.0f;
        p[83] = 0.0f;
    } else {
        p[29] = p[23] * 500.0f;
        p[86] = 0.0f;
    }

    // P[48] and P[49] have been spent on the scale factors by now, so their slots can be reused.
    p[48] = 3.0f;
    p[40] = 100000.0f;
    p[31] = 0.0f;
    p[17] = 1.0f;
    p[49] = 0.0f;
    p[51] = 0.0f;
    if (p[65] != 0.0f) {
        // 2 becomes 4, while 1 stays 1.
        if (p[65] >= 2.0f) p[65] += 2.0f;
        // Overwrites the display offset already copied to entries 1 and 14.
        p[63] = (p[1] == 2.0f) ? 1.0f : 0.0f;
    }
    for (int n = 90; n <= 94; ++n) p[n] = 0.0f;
}
