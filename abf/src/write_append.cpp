// Appending sweeps to a file being written.
//
// The samples go to the end of the data section; the sweep table (synch array) gets one entry
// (start, length, byte offset) per sweep. Continuous recordings get entries only when a start
// leaves a gap after the samples so far: a recording without gaps has no table at all.
#include <limits>

#include "synch_time.h"
#include "write.h"

bool fitsTheFormat(std::uint64_t samples, std::uint32_t bytesPerSample) {
    return samples <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) &&
           samples * bytesPerSample <= std::numeric_limits<std::uint32_t>::max();
}

int recordSweep(AbfFile& file, AbfHeader& header, std::uint32_t flags, std::uint32_t start,
                std::uint32_t sampleCount) {
    const std::uint32_t bytesPerSample = sampleSize(header);
    const std::uint32_t before = file.sampleCount;
    std::uint32_t sweeps = file.sweepCount;
    const std::uint32_t entries = file.synch.count();
    bool continuePrevious = (flags & ContinuePrevious) != 0 && entries > 0;
    bool addEntry = true;
    if (header.operationMode == ModeContinuous) {
        std::uint64_t t = synchUnitsToSamples(header, start);
        if (entries > 0) {
            SynchEntry last;
            if (!file.synch.get(entries - 1, 1, &last)) return 0;
            if (t <= std::uint64_t{synchUnitsToSamples(header, last.start)} + last.length) {
                continuePrevious = true;
            }
        } else if (t <= before) {
            // Continues the recording without a gap: still no sweep table.
            sweeps = 1;
            addEntry = false;
        } else if (before > 0) {
            // The first gap: everything so far becomes the first sweep.
            if (!file.synch.append(0, before, 0)) return 0;
            sweeps = 1;
        }
    }
    if (addEntry) {
        if (continuePrevious) {
            if (!file.synch.extendLast(sampleCount)) return 0;
        } else {
            if (!file.synch.append(start, sampleCount, before * bytesPerSample)) return 0;
            ++sweeps;
        }
    }

    file.sweepCount = sweeps;
    file.sampleCount = before + sampleCount;
    header.acquiredSamples = static_cast<std::int32_t>(file.sampleCount);
    header.sweepTotal = static_cast<std::int32_t>(sweeps);
    return 1;
}

int abfAppendSweep(int fileNumber, AbfHeader* header, std::uint32_t flags, const void* buffer,
                   std::uint32_t start, std::uint32_t sampleCount, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, error)) return 0;
    if ((file->mode & (FileModeHeaderOnly | FileModeReading)) != 0) {
        return failWith(error, kAbfReadOnly);
    }
    const std::uint32_t bytesPerSample = sampleSize(*header);
    if (!fitsTheFormat(std::uint64_t{file->sampleCount} + sampleCount, bytesPerSample)) {
        file->lastError = kAbfDiskFull;
        return failWith(error, kAbfDiskFull);
    }

    std::int64_t end = 0;
    if (!file->file.appendUnit(buffer, std::size_t{sampleCount} * bytesPerSample, &end)) {
        file->lastError = kAbfDiskFull;
        return failWith(error, kAbfDiskFull);
    }
    // The samples are only kept together with their sweep entry.
    auto undo = [&] {
        file->file.cutAppendsBack(end);
        file->lastError = kAbfDiskFull;
        return failWith(error, kAbfDiskFull);
    };

    if (!recordSweep(*file, *header, flags, start, sampleCount)) return undo();
    return 1;
}
