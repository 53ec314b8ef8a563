/*
 * Holds the steps shared by the converters of both older layouts. Text areas start blank and take
 * units from the label; parameter ranges are read into the block; the header is reset and given
 * neutral channel settings. Those settings must be in place before a display offset is computed,
 * since that divides by them.
 */
#include "old_convert.h"

#include <cstring>

#include "le_bytes.h"
#include "os_file.h"

namespace {

constexpr std::size_t kOutputUnitsInLabel = 16;
constexpr std::size_t kInputUnitsInLabelA = 48;  // entries 0 and 14
constexpr std::size_t kInputUnitsInLabelB = 64;  // entries 1 and 15

}  // namespace

OldTextAreas makeOldTextAreas(const OldHeaderText& text) {
    OldTextAreas areas;
    // Blanks, not zeros, fill the fields, which are fixed-width and carry no terminator.
    std::memset(&areas, ' ', sizeof areas);
    std::memcpy(areas.outputUnits[0], text.label + kOutputUnitsInLabel, kOldUnitChars);
    return areas;
}

void takeInputUnitsFromLabel(OldTextAreas& areas, const OldHeaderText& text) {
    std::memcpy(areas.inputUnits[0], text.label + kInputUnitsInLabelA, kOldUnitChars);
    std::memcpy(areas.inputUnits[14], text.label + kInputUnitsInLabelA, kOldUnitChars);
    std::memcpy(areas.inputUnits[1], text.label + kInputUnitsInLabelB, kOldUnitChars);
    std::memcpy(areas.inputUnits[15], text.label + kInputUnitsInLabelB, kOldUnitChars);
}

bool readOldParams(OsFile& file, std::int64_t offset, OldParams& p, int first, int count) {
    unsigned char raw[4 * 64];
    const std::size_t bytes = 4 * static_cast<std::size_t>(count);
    // The stack buffer limits one call to 64 floats; reading 64 from P[96] ends at P[159].
    if (count < 0 || bytes > sizeof raw || first + count > kOldParamCount) return false;
    // P is still unchanged if this read fails.
    if (!file.readAt(offset, raw, bytes)) return false;
    for (int i = 0; i < count; ++i) p[first + i] = getLeFloat(raw + 4 * i);
    return true;
}

void resetToNewHeader(AbfHeader& header) {
    // A zero record counts as extended, so the defaults fill all 6144 bytes.
    std::memset(&header, 0, sizeof header);
    abfInitHeader(&header);
}

// The gains of 1 also keep oldDisplayOffset from dividing by zero where a file stores no factor.
void setOldChannelDefaults(AbfHeader& h) {
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        h.programmableGain[i] = 1.0f;
        h.displayAmplification[i] = 1.0f;
        h.displayOffset[i] = 0.0f;
        h.instrumentScaleFactor[i] = 1.0f;
        h.instrumentOffset[i] = 0.0f;
        h.signalGain[i] = 1.0f;
        h.signalOffset[i] = 0.0f;
        h.lowpassFilter[i] = 100000.0f;
        h.highpassFilter[i] = 0.0f;
    }
}

float oldDisplayOffset(const AbfHeader& h, float storedOffset, int channel) {
    // With a stored offset of 0.5, a range of 10, a scale factor of 0.5 and an amplification of 2,
    // the result is 5.
    float offset = storedOffset * h.adcRange / h.instrumentScaleFactor[channel] /
                   h.displayAmplification[channel];
    // The telegraphed channel's offset is further scaled by its extra gain.
    if (h.autosampleEnable != 0 && channel == h.autosampleChannel) offset /= h.autosampleExtraGain;
    return offset;
}
