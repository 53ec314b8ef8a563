// Opening an existing data file for reading: recognition, header, checks, sweep table.
#include <algorithm>
#include <cstring>

#include "abf_file.h"
#include "read_header.h"
#include "read_sweep.h"
#include "sweep_table.h"

namespace {

constexpr std::int32_t kReversedSignature = 0x41424620;  // " FBA": written on a big-endian machine
constexpr float kStampedVersion = 1.65f;

// A recording cut short keeps the samples the file really holds, so no sweep count or sweep
// table is built from a count the data section cannot back.
void trimToFileLength(AbfHeader& h, std::int64_t fileSize) {
    // A file shorter than its data start counts as holding nothing, and an incomplete last sample
    // is dropped: 4001 bytes of 2-byte samples hold 2000.
    const std::int64_t held = std::max<std::int64_t>(fileSize - dataStart(h), 0) / sampleSize(h);
    if (held < h.acquiredSamples) h.acquiredSamples = static_cast<std::int32_t>(held);
}

// The order within each branch matters: pseudo-sweeps are built on the table from the file's synch
// data, and overlaps are resolved on the finished fixed-length table. Only the pseudo-sweep branch
// uses maxSamples.
AbfErrorCode buildSweepTable(AbfFile& file, AbfHeader& h, std::uint32_t flags,
                             std::uint32_t& maxSamples) {
    if (readsPseudoSweeps(h)) {
        if (AbfErrorCode code = buildFromFileSynch(file, h); code != 0) return code;
        return buildPseudoSweeps(file, h, maxSamples);
    }
    if (h.fileType != FileTypeAbf) return buildOlderKindSweeps(file, h);
    if (AbfErrorCode code = buildFixedLengthSweeps(file, h); code != 0) return code;
    if (h.operationMode == ModeFixedEvents && file.sweepsOverlap != 0) {
        return resolveOverlaps(file, h, (flags & KeepOverlap) != 0);
    }
    return 0;
}

}  // namespace

// All work is done on the copy w, so the caller's header changes only when the call succeeds.
int abfOpenForReading(const char* path, int* fileNumber, std::uint32_t flags, AbfHeader* header,
                      std::uint32_t* maxSamples, std::uint32_t* sweepCount, AbfErrorCode* error) {
    if (path == nullptr || fileNumber == nullptr || header == nullptr) {
        return failWith(error, kAbfInvalidParameters);
    }
    AbfHeader w;
    promoteHeader(w, *header);

    AbfFile* file = nullptr;
    int number = -1;
    if (!allocateFile(&file, &number, error)) return 0;

    // Takes the code by value, so that file->lastError is read before the slot is released. The
    // file must not be used afterwards.
    auto fail = [&](AbfErrorCode code) {
        releaseFile(number);
        *fileNumber = -1;
        return failWith(error, code);
    };

    if (!openDataFile(*file, path, true)) return fail(file->lastError);

    AbfErrorCode headerCode = 0;
    if (!readFileHeader(file->file, w, &headerCode)) {
        // Only an unrecognised file keeps an error of its own; other header failures, a failed
        // read included, are reported as invalid parameters.
        return fail(headerCode == kAbfUnrecognisedFile ? kAbfUnknownFileType
                                                       : kAbfInvalidParameters);
    }
    if (w.signature == kReversedSignature) return fail(kAbfInvalidParameters);

    if ((flags & HeaderOnlyRead) != 0) {
        // The old layouts have already been converted, so the header handed out is marked as the
        // current kind.
        if (w.fileType == OldRecordingLayout || w.fileType == OldStimulationLayout) {
            w.fileType = FileTypeAbf;
            w.fileVersion = kStampedVersion;
        }
        // Returns before the checks and the sweep table, so the counts are as stored, and
        // maxSamples and sweepCount are left untouched.
        file->mode |= FileModeHeaderOnly;
        demoteHeader(*header, w);
        *fileNumber = number;
        return 1;
    }

    // Comes before the check, which then judges the samples really there.
    if (w.fileType == FileTypeAbf) trimToFileLength(w, file->file.fileSize());
    if (!holdsUsableRecording(w)) {
        return fail(kAbfInvalidParameters);
    }
    for (std::size_t i = 0; i < kOutputCount; ++i) {
        if (w.waveformFileSweeps[i] < 1 || w.waveformFileBlock[i] < 1) {
            w.waveformFileSweeps[i] = 0;
            w.waveformFileBlock[i] = 0;
            // Source 2 depends on a waveform stored in the file, so it is switched off when its
            // block or sweep count is unusable.
            if (w.waveformSource[i] == 2) w.waveformSource[i] = 0;
        }
    }

    std::uint32_t wanted = maxSamples != nullptr ? *maxSamples : 0;
    if (AbfErrorCode code = buildSweepTable(*file, w, flags, wanted); code != 0) return fail(code);

    file->sampleCount = static_cast<std::uint32_t>(w.acquiredSamples);
    if (!file->file.seek(dataStart(w), OsSeekBegin)) return fail(kAbfReadError);
    // The header counts samples of all channels: 4096 with two channels gives 2048.
    if (maxSamples != nullptr)
        *maxSamples = static_cast<std::uint32_t>(w.samplesPerSweep / w.channelCount);
    if (sweepCount != nullptr) *sweepCount = file->sweepCount;
    demoteHeader(*header, w);
    *fileNumber = number;
    return 1;
}
