// Appending sweeps of a source file as they are stored, copied from file to file.
//
// The sweeps go in batches whose samples follow each other in the source, one copy a batch.
// Before the copy each sweep of the batch is located and checked as abfReadSweep does, and counted
// as one read of the source and one write of the output for the fault seam; after it, each whole
// sweep gets its entry as abfAppendSweep gives it. Whatever fails, the output ends with the last
// sweep that has its entry.
#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "io_faults.h"
#include "read_sweep.h"
#include "write.h"

namespace {

// The lengths of a batch are kept until its entries are made.
constexpr std::size_t kBatchSweeps = 4096;
constexpr std::uint32_t kNewSweep = 0;

}  // namespace

int abfAppendSweepsFrom(int fileNumber, AbfHeader* header, int sourceNumber,
                        const AbfHeader* sourceHeader, std::uint32_t firstSweep,
                        std::uint32_t count, const std::uint32_t* starts, std::uint32_t* appended,
                        AbfErrorCode* error) {
    if (appended != nullptr) *appended = 0;
    AbfFile* out = nullptr;
    if (!lookupFile(fileNumber, &out, error)) return 0;
    if ((out->mode & (FileModeHeaderOnly | FileModeReading)) != 0) {
        return failWith(error, kAbfReadOnly);
    }
    AbfFile* source = nullptr;
    if (!lookupFile(sourceNumber, &source, error)) return 0;
    const std::uint32_t size = sampleSize(*header);
    if ((source->mode & FileModeReading) == 0 || sampleSize(*sourceHeader) != size ||
        (starts == nullptr && count > 0)) {
        return failWith(error, kAbfInvalidParameters);
    }
    if (count == 0) return 1;

    std::vector<std::uint32_t> lengths;
    try {
        lengths.reserve(std::min<std::size_t>(count, kBatchSweeps));
    } catch (const std::bad_alloc&) {
        return failWith(error, kAbfOutOfMemory);
    }
    std::uint32_t done = 0;
    auto fail = [&](AbfErrorCode code) {
        if (appended != nullptr) *appended = done;
        if (code == kAbfDiskFull) out->lastError = code;
        if (code == kAbfReadError) source->lastError = code;
        return failWith(error, code);
    };
    // The sweeps appended before are written first; a record of no bytes tells where they end.
    std::int64_t end = 0;
    if (!out->file.flushAppends() || !out->file.appendUnit(nullptr, 0, &end)) {
        return fail(kAbfDiskFull);
    }

    const auto perSweep =
        static_cast<std::uint32_t>(std::max<std::int32_t>(sourceHeader->samplesPerSweep, 0));
    const std::int64_t sourceData = dataStart(*sourceHeader);
    std::optional<SweepPlace> carried;  // located, but not where the previous batch went on
    while (done < count) {
        lengths.clear();
        std::int64_t from = 0;
        std::uint64_t bytes = 0;    // of the batch's sweeps
        std::uint64_t samples = 0;  // of the batch's sweeps
        std::uint64_t partial = 0;  // of the sweep whose write fails, stored before it fails
        AbfErrorCode stop = 0;
        while (done + lengths.size() < count && lengths.size() < kBatchSweeps) {
            SweepPlace place;
            if (carried) {
                place = *carried;
                carried.reset();
            } else {
                const std::uint64_t sweep = std::uint64_t{firstSweep} + done + lengths.size();
                if (sweep < 1 || sweep > source->sweepCount) {
                    stop = kAbfSweepOutOfRange;
                    break;
                }
                stop =
                    locateSweep(*sourceHeader, *source, static_cast<std::uint32_t>(sweep), place);
                if (stop != 0) break;
                if (place.length > perSweep) {
                    stop = kAbfCorruptSynch;
                    break;
                }
            }
            const std::int64_t at = sourceData + static_cast<std::int64_t>(place.offset);
            const std::uint64_t sweepBytes = std::uint64_t{place.length} * size;
            if (lengths.empty()) {
                from = at;
            } else if (at != from + static_cast<std::int64_t>(bytes)) {
                carried = place;
                break;
            }
            if (checkReadFault(source->file.osPath).fail()) {
                stop = kAbfReadError;
                break;
            }
            if (!fitsTheFormat(std::uint64_t{out->sampleCount} + samples + place.length, size)) {
                stop = kAbfDiskFull;
                break;
            }
            if (sweepBytes > 0) {
                const WriteVerdict verdict = checkWriteFault(out->file.osPath, sweepBytes);
                if (verdict.fail) {
                    stop = kAbfDiskFull;
                    partial = verdict.bytesAllowed;
                    break;
                }
            }
            lengths.push_back(place.length);
            bytes += sweepBytes;
            samples += place.length;
        }

        CopyFailure failure;
        const std::uint64_t copied =
            bytes + partial == 0
                ? 0
                : out->file.copyFrom(source->file, from, end, bytes + partial, failure);
        if (copied < bytes) {
            stop = failure.sourceSide ? kAbfReadError : kAbfDiskFull;
        }
        // Each whole sweep gets its entry; the output ends after the last one that got it.
        std::int64_t kept = end;
        for (std::uint32_t length : lengths) {
            const std::uint64_t sweepBytes = std::uint64_t{length} * size;
            if (static_cast<std::uint64_t>(kept - end) + sweepBytes > copied) break;
            if (!recordSweep(*out, *header, kNewSweep, starts[done], length)) {
                stop = kAbfDiskFull;
                break;
            }
            kept += static_cast<std::int64_t>(sweepBytes);
            ++done;
        }
        if (end + static_cast<std::int64_t>(copied) > kept) {
            // Written, as far as the cut is concerned, so that it reaches the disk.
            out->file.behindAt = end + static_cast<std::int64_t>(copied);
            out->file.cutAppendsBack(kept);
        } else {
            out->file.behindAt = kept;
        }
        end = kept;
        out->file.appendedUpTo(end);
        if (stop != 0) return fail(stop);
    }
    if (appended != nullptr) *appended = done;
    return 1;
}
