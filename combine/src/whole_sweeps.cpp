/*
 * Finds how many leading sweeps of a file are complete by measuring its last one against the
 * header's length, and words the result for a message.
 */
#include "whole_sweeps.h"

#include <algorithm>

#include "abf/path_parts.h"

WholeSweeps wholeSweeps(int fileNumber, const AbfHeader& header) {
    WholeSweeps whole;
    // A negative total becomes 0 here instead of wrapping to a huge unsigned count.
    whole.count = static_cast<std::uint32_t>(std::max<std::int32_t>(header.sweepTotal, 0));
    const bool fixedLength = header.operationMode == ModeFixedEvents ||
                             header.operationMode == ModeOscilloscope ||
                             header.operationMode == ModeEpisodic;
    if (!fixedLength || whole.count == 0) return whole;
    std::uint32_t length = 0;
    if (!abfSweepLength(fileNumber, &header, whole.count, &length, nullptr)) return whole;
    // With 5 sweeps and a short fifth, cutSweep becomes 5 and count 4. A full last sweep leaves
    // cutSweep at 0.
    if (static_cast<std::int64_t>(length) < header.samplesPerSweep) {
        whole.cutSweep = whole.count;
        --whole.count;
    }
    return whole;
}

// For a result with cutSweep set; a file cut inside sweep 1 has count 0 and gets the "no sweep"
// wording.
std::string cutShortText(const std::string& path, const WholeSweeps& sweeps) {
    std::string text = path.substr(fileNameOffset(path)) + " ends inside sweep " +
                       std::to_string(sweeps.cutSweep) + ": ";
    if (sweeps.count == 0) return text + "no sweep of it is combined";
    if (sweeps.count == 1) return text + "sweep 1 is combined";
    return text + "sweeps 1.." + std::to_string(sweeps.count) + " are combined";
}
