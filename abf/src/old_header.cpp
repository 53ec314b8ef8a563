#include "old_header.h"

#include <cstring>

#include "abf_file.h"
#include "file_type.h"
#include "header_repair.h"
#include "le_bytes.h"
#include "old_convert.h"
#include "old_params.h"
#include "old_recording.h"
#include "old_stimulation.h"

// Header area of an older file, offsets from the start of the file:
//     0  320  P[0]..P[79], 32-bit floats, IEEE or MBF (legacyFloats)
//   320   77  file comment
//   397   80  label area
//   480..1023 layout-specific areas (old_recording.h, old_stimulation.h)
//  1024       data blocks

namespace {

constexpr int kLeadingParams = 80;
constexpr std::int64_t kSynchEntryBytes = 8;
constexpr std::int64_t kSampleBytes = 2;

bool readLeadingArea(OsFile& file, bool mbf, OldParams& p, OldHeaderText& text) {
    unsigned char raw[4 * kLeadingParams];
    if (!file.readAt(0, raw, sizeof raw) || !file.readAt(sizeof raw, &text, sizeof text))
        return false;
    for (int n = 0; n < kLeadingParams; ++n)
        p[n] = mbf ? msbinToIeee(getLeU32(raw + 4 * n)) : getLeFloat(raw + 4 * n);
    return true;
}

// Counts that no recording has are refused, so that neither the sweep tables nor a caller size
// buffers by them: more than 16 channels; an episodic or event file without a sweep length; an
// episodic sweep longer than the whole recording; an event file with a negative sweep count.
bool plausibleCounts(const AbfHeader& h) {
    if (h.channelCount > static_cast<std::int16_t>(kChannelCount)) return false;
    if (h.operationMode == ModeContinuous) return true;
    if (h.samplesPerSweep <= 0) return false;
    if (h.operationMode == ModeEpisodic) return h.samplesPerSweep <= h.acquiredSamples;
    return h.synchArrayTotal >= 0;
}

// A file shorter than its parameters claim keeps what it holds: the sample count, and outside
// the event and gap-free modes the whole sweeps.
void trimToFileLength(AbfHeader& h, std::int64_t fileSize) {
    std::int64_t held =
        (fileSize - kSynchEntryBytes * h.synchArrayTotal - blockOffset(h.dataSectionBlock)) /
        kSampleBytes;
    if (held >= h.acquiredSamples) return;
    if (h.operationMode != ModeVariableEvents && h.operationMode != ModeContinuous) {
        const std::int64_t sweeps = safeDivide(held, h.samplesPerSweep);
        h.sweepTotal = saturateToInt32(sweeps);
        if (h.synchArrayTotal != 0) h.synchArrayTotal = h.sweepTotal;
        held = sweeps * h.samplesPerSweep;
    }
    h.acquiredSamples = saturateToInt32(held);
}

}  // namespace

bool readOldHeader(OsFile& file, std::int16_t type, std::int16_t legacyFloats, AbfHeader& header,
                   std::int64_t fileSize, AbfErrorCode* error) {
    OldParams p{};
    OldHeaderText text;
    if (!readLeadingArea(file, legacyFloats != 0, p, text))
        return failWith(error, kAbfHeaderReadError);

    AbfErrorCode code = 0;
    bool ok = type == OldRecordingLayout ? readOldRecordingHeader(file, p, text, header, &code)
                                         : readOldStimulationHeader(file, p, text, header, &code);
    if (ok && !plausibleCounts(header)) {
        ok = false;
        code = kAbfNotAbfFile;
    }

    header.fileType = type;
    header.legacyFloats = legacyFloats;
    trimToFileLength(header, fileSize);
    applyVersionFixes(header);
    upgradeOldHeader(header);
    if (!ok) return failWith(error, code);
    return true;
}
