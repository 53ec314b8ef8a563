/*
 * Works out how long a sweep, its conditioning trains and its leak sub-sweeps take, and from these
 * the time between sweep starts. sweepStartInterval compares the programmed time with
 * sweepBlockDuration, which adds up the parts. Values kept per output are read through
 * extendedView, and the extended... helpers expect a record that has passed through it. Nothing is
 * kept between calls.
 */
#include "sweep_timing.h"

#include <algorithm>
#include <optional>

namespace {

bool isOutput(int output) { return output == 0 || output == 1; }

// The per-output arrays: the record itself, or a promoted copy when it is a 2048-byte one. Sweep
// starts ask for this once per sweep, so an extended record is not copied.
const AbfHeader& extendedView(const AbfHeader& header, std::optional<AbfHeader>& copy) {
    // The result refers to either the header or the caller's copy, so both must outlive its use.
    if (isExtendedHeader(header)) return header;
    copy.emplace();
    promoteHeader(*copy, header);
    return *copy;
}

}  // namespace

std::uint32_t firstIntervalSamples(const AbfHeader& h) {
    const std::uint32_t samples = static_cast<std::uint32_t>(h.samplesPerSweep);
    // With a single sample interval the whole sweep belongs to the first part, and sweepDuration
    // finds a rest of 0.
    if (h.secondSampleInterval == 0.0f || h.secondSampleInterval == h.sampleInterval ||
        h.operationMode != ModeEpisodic) {
        return samples;
    }
    std::uint32_t m = h.clockChange > 0 ? static_cast<std::uint32_t>(h.clockChange) : samples / 2;
    const std::uint32_t channels =
        h.channelCount > 0 ? static_cast<std::uint32_t>(h.channelCount) : 1;
    // Rounds down to a whole scan, so the interval never changes between channels: 500 samples on
    // 3 channels become 498.
    return m - m % channels;
}

double sweepDuration(const AbfHeader& h) {
    const std::uint32_t a = firstIntervalSamples(h);
    const std::uint32_t rest = static_cast<std::uint32_t>(h.samplesPerSweep) - a;
    return a * effectiveSampleInterval(h, 1) + rest * effectiveSampleInterval(h, 2);
}

namespace {

// The two durations on a record already extended.
double extendedTrainDuration(const AbfHeader& h, int output) {
    if (h.operationMode != ModeEpisodic || !isOutput(output)) return 0.0;
    if (h.trainEnable[output] == 0) return 0.0;
    const double pulses = h.trainPulses[output];
    // Milliseconds to microseconds: 5 pulses of 10 + 20 ms and 50 ms after them give 200000.
    return pulses *
               (static_cast<double>(h.trainBaselineDuration[output]) +
                h.trainStepDuration[output]) *
               1000.0 +
           static_cast<double>(h.trainPostDuration[output]) * 1000.0;
}

double extendedLeakDuration(const AbfHeader& h, int output) {
    if (h.operationMode != ModeEpisodic || !isOutput(output)) return 0.0;
    if (h.leakEnable[output] == 0) return 0.0;
    const double sweep = sweepDuration(h) / 1000.0;
    // Sub-sweeps cannot start closer together than one sweep lasts. With 4 of them, a 100 ms
    // sweep, an interval of 50 and a settling time of 10, the sum is 3 * 100 + 100 + 20 = 420 ms.
    const double period = std::max(static_cast<double>(h.leakInterval), sweep);
    return ((h.leakSubSweeps - 1) * period + sweep + 2.0 * h.leakSettlingTime) * 1000.0;
}

}  // namespace

double trainDuration(const AbfHeader& header, int output) {
    // Tested before extendedView to avoid promoting a record for a result of 0.
    if (header.operationMode != ModeEpisodic || !isOutput(output)) return 0.0;
    std::optional<AbfHeader> copy;
    return extendedTrainDuration(extendedView(header, copy), output);
}

double leakDuration(const AbfHeader& header, int output) {
    if (header.operationMode != ModeEpisodic || !isOutput(output)) return 0.0;
    std::optional<AbfHeader> copy;
    return extendedLeakDuration(extendedView(header, copy), output);
}

double sweepBlockDuration(const AbfHeader& h) {
    std::optional<AbfHeader> copy;
    // Other modes need no promoted copy, since the helpers return 0 before they touch the arrays.
    const AbfHeader& x = h.operationMode == ModeEpisodic ? extendedView(h, copy) : h;
    // The longer train counts, not the sum of both.
    const double trains = std::max(extendedTrainDuration(x, 0), extendedTrainDuration(x, 1));
    const int active = h.activeOutput == 1 ? 1 : 0;
    return trains + extendedLeakDuration(x, active) + sweepDuration(h);
}

double sweepStartInterval(const AbfHeader& h) {
    if (h.operationMode != ModeEpisodic) return 0.0;
    // The programmed time is in seconds: 0.5 gives 500000, but a block of 620000 wins.
    return std::max(static_cast<double>(h.sweepStartToStart) * 1e6, sweepBlockDuration(h));
}
