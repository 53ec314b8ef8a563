#include "synch_time.h"

#include <cmath>

#include "abf/abf.h"

namespace {

// Keeps the low 32 bits of a rounded value, as a 32-bit counter would; non-finite values give 0.
std::uint32_t low32(double rounded) {
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 0x1p63) return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(rounded));
}

// Microseconds per synch-time unit.
double unitMicroseconds(const AbfHeader& header) {
    return header.synchTimeUnit > 0.0f ? header.synchTimeUnit : effectiveSampleInterval(header, 1);
}

}  // namespace

double abfSynchUnitsToTime(const AbfHeader* header, std::uint32_t count) {
    return count * (unitMicroseconds(*header) / 1000.0);
}

std::int32_t abfTimeToSynchUnits(const AbfHeader* header, double milliseconds) {
    double units = milliseconds / (unitMicroseconds(*header) / 1000.0);
    // Half away from zero on both sides, so a time before zero mirrors the same time after it.
    double rounded = units < 0 ? -std::trunc(-units + 0.5) : std::trunc(units + 0.5);
    return static_cast<std::int32_t>(low32(rounded));
}

std::uint32_t synchUnitsToSamples(const AbfHeader& header, std::uint32_t units) {
    double samples =
        abfSynchUnitsToTime(&header, units) * 1000.0 / effectiveSampleInterval(header, 1);
    return low32(std::trunc(samples + 0.5));
}

std::uint32_t samplesToSynchUnits(const AbfHeader& header, std::uint32_t samples) {
    if (header.synchTimeUnit == 0.0f) return samples;
    // The exact inverse of synchUnitsToSamples: sample time over unit length.
    double units = samples * effectiveSampleInterval(header, 1) / unitMicroseconds(header);
    return low32(std::floor(units + 0.5));
}
