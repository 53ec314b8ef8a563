#include "sweep_timing.h"

#include <algorithm>

namespace {

bool isOutput(int output) { return output == 0 || output == 1; }

// The per-output arrays, from a promoted copy when the record is a 2048-byte one.
AbfHeader extendedCopy(const AbfHeader& header) {
    AbfHeader extended;
    promoteHeader(extended, header);
    return extended;
}

}  // namespace

std::uint32_t firstIntervalSamples(const AbfHeader& h) {
    const std::uint32_t samples = static_cast<std::uint32_t>(h.samplesPerSweep);
    if (h.secondSampleInterval == 0.0f || h.secondSampleInterval == h.sampleInterval ||
        h.operationMode != ModeEpisodic) {
        return samples;
    }
    std::uint32_t m = h.clockChange > 0 ? static_cast<std::uint32_t>(h.clockChange) : samples / 2;
    const std::uint32_t channels =
        h.channelCount > 0 ? static_cast<std::uint32_t>(h.channelCount) : 1;
    return m - m % channels;
}

double sweepDuration(const AbfHeader& h) {
    const std::uint32_t a = firstIntervalSamples(h);
    const std::uint32_t rest = static_cast<std::uint32_t>(h.samplesPerSweep) - a;
    return a * effectiveSampleInterval(h, 1) + rest * effectiveSampleInterval(h, 2);
}

double trainDuration(const AbfHeader& header, int output) {
    if (header.operationMode != ModeEpisodic || !isOutput(output)) return 0.0;
    const AbfHeader h = extendedCopy(header);
    if (h.trainEnable[output] == 0) return 0.0;
    const double pulses = h.trainPulses[output];
    return pulses *
               (static_cast<double>(h.trainBaselineDuration[output]) +
                h.trainStepDuration[output]) *
               1000.0 +
           static_cast<double>(h.trainPostDuration[output]) * 1000.0;
}

double leakDuration(const AbfHeader& header, int output) {
    if (header.operationMode != ModeEpisodic || !isOutput(output)) return 0.0;
    const AbfHeader h = extendedCopy(header);
    if (h.leakEnable[output] == 0) return 0.0;
    const double sweep = sweepDuration(h) / 1000.0;
    const double period = std::max(static_cast<double>(h.leakInterval), sweep);
    return ((h.leakSubSweeps - 1) * period + sweep + 2.0 * h.leakSettlingTime) * 1000.0;
}

double sweepBlockDuration(const AbfHeader& h) {
    const double trains = std::max(trainDuration(h, 0), trainDuration(h, 1));
    const int active = h.activeOutput == 1 ? 1 : 0;
    return trains + leakDuration(h, active) + sweepDuration(h);
}

double sweepStartInterval(const AbfHeader& h) {
    if (h.operationMode != ModeEpisodic) return 0.0;
    return std::max(static_cast<double>(h.sweepStartToStart) * 1e6, sweepBlockDuration(h));
}
