// Reading sweeps and channels of a file opened for reading. Samples come back exactly as stored
// (int16 or float32, multiplexed in samplingSequence order), never scaled.
#include "read_sweep.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sweep_timing.h"

namespace {

// The open file of that number and a sweep within its range.
int lookupSweep(int fileNumber, std::uint32_t sweep, AbfFile** file, AbfErrorCode* error) {
    if (!lookupFile(fileNumber, file, error)) return 0;
    if (sweep < 1 || sweep > (*file)->sweepCount) return failWith(error, kAbfSweepOutOfRange);
    return 1;
}

// Position of a physical channel within each scan, or -1 when it is not sampled.
int scanPosition(const AbfHeader& h, int channel) {
    if (channel < 0) return -1;
    const int sampled = std::min<int>(h.channelCount, static_cast<int>(kChannelCount));
    for (int p = 0; p < sampled; ++p) {
        if (h.samplingSequence[p] == channel) return p;
    }
    return -1;
}

// Every channels-th sample from `from` on, packed; a fixed sample size lets the loop be unrolled
// instead of calling memcpy per sample.
template <typename Sample>
void copyStrided(const unsigned char* from, void* buffer, std::uint32_t count,
                 std::uint32_t channels) {
    auto* to = static_cast<unsigned char*>(buffer);
    const std::size_t stride = std::size_t{channels} * sizeof(Sample);
    for (std::uint32_t k = 0; k < count; ++k) {
        Sample value;
        std::memcpy(&value, from + k * stride, sizeof value);
        std::memcpy(to + std::size_t{k} * sizeof value, &value, sizeof value);
    }
}

// The same with the channel count known when compiled: the compiler turns it into shuffles of
// whole registers.
template <typename Sample, std::uint32_t Channels>
void copyStrided(const unsigned char* from, void* buffer, std::uint32_t count) {
    auto* to = static_cast<unsigned char*>(buffer);
    for (std::uint32_t k = 0; k < count; ++k) {
        Sample value;
        std::memcpy(&value, from + std::size_t{k} * Channels * sizeof(Sample), sizeof value);
        std::memcpy(to + std::size_t{k} * sizeof value, &value, sizeof value);
    }
}

template <typename Sample>
void copyChannel(const unsigned char* from, void* buffer, std::uint32_t count,
                 std::uint32_t channels) {
    switch (channels) {
        case 2:
            return copyStrided<Sample, 2>(from, buffer, count);
        case 3:
            return copyStrided<Sample, 3>(from, buffer, count);
        case 4:
            return copyStrided<Sample, 4>(from, buffer, count);
        default:
            return copyStrided<Sample>(from, buffer, count, channels);
    }
}

// The sweep-start interval, kept per file while the caller's header stays the same. An extended
// header is read in place, so only an older one is worth keeping the answer for.
double startInterval(AbfFile& file, const AbfHeader& h) {
    if (isExtendedHeader(h)) return sweepStartInterval(h);
    const auto* record = reinterpret_cast<const unsigned char*>(&h);
    if (file.intervalRecord.size() == kOldHeaderSize &&
        std::memcmp(file.intervalRecord.data(), record, kOldHeaderSize) == 0) {
        return file.interval;
    }
    file.interval = sweepStartInterval(h);
    try {
        file.intervalRecord.assign(record, record + kOldHeaderSize);
    } catch (const std::bad_alloc&) {
        file.intervalRecord.clear();
    }
    return file.interval;
}

}  // namespace

std::int64_t dataStart(const AbfHeader& h) {
    std::int64_t start = blockOffset(h.dataSectionBlock);
    if (h.operationMode == ModeContinuous) start += std::int64_t{h.skippedSamples} * sampleSize(h);
    return start;
}

AbfErrorCode locateSweep(const AbfHeader& h, AbfFile& file, std::uint32_t sweep,
                         SweepPlace& place) {
    if (file.synch.count() != 0) {
        SynchEntry entry;
        if (!file.synch.get(sweep - 1, 1, &entry)) return kAbfSynchReadError;
        place = SweepPlace{entry.start, entry.length, entry.offset};
        return 0;
    }
    const auto perSweep = static_cast<std::uint32_t>(h.samplesPerSweep);
    place.length = perSweep;
    if (file.lastSweepSamples != 0 && sweep == file.sweepCount)
        place.length = file.lastSweepSamples;
    place.offset = std::uint64_t{sweep - 1} * perSweep * sampleSize(h);
    place.start = (sweep - 1) * perSweep;
    return 0;
}

namespace {

// The open file, and the place of a sweep that fits a buffer of samplesPerSweep samples (a longer
// one can only come from a damaged table).
int placeSweep(int fileNumber, const AbfHeader* header, std::uint32_t sweep, AbfFile** file,
               SweepPlace& place, AbfErrorCode* error) {
    if (!lookupSweep(fileNumber, sweep, file, error)) return 0;
    const AbfHeader& h = *header;
    if (AbfErrorCode code = locateSweep(h, **file, sweep, place); code != 0)
        return failWith(error, code);
    const auto perSweep = static_cast<std::uint32_t>(std::max<std::int32_t>(h.samplesPerSweep, 0));
    if (place.length > perSweep) return failWith(error, kAbfCorruptSynch);
    return 1;
}

}  // namespace

int abfSweepLength(int fileNumber, const AbfHeader* header, std::uint32_t sweep,
                   std::uint32_t* length, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    SweepPlace place;
    if (!placeSweep(fileNumber, header, sweep, &file, place, error)) return 0;
    const AbfHeader& h = *header;
    // A sweep reaching past the end of the file would fail to read.
    const std::int64_t end = dataStart(h) + static_cast<std::int64_t>(place.offset) +
                             static_cast<std::int64_t>(std::uint64_t{place.length} * sampleSize(h));
    // A source's size is asked again only when a sweep reaches past the size seen; one that
    // shrank since fails when it is read.
    const bool source = (file->mode & FileModeReading) != 0;
    if (!source || end > file->sizeSeen) {
        const std::int64_t size = file->file.fileSize();
        if (source) file->sizeSeen = size;
        if (end > size) {
            file->lastError = kAbfReadError;
            return failWith(error, kAbfReadError);
        }
    }
    if (length != nullptr) *length = place.length;
    return 1;
}

int abfIncompleteSweep(int fileNumber, std::uint32_t* sweep, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, error)) return 0;
    if (sweep != nullptr) *sweep = file->incompleteSweep;
    return 1;
}

int abfReadSweep(int fileNumber, const AbfHeader* header, std::uint32_t sweep, void* buffer,
                 std::uint32_t* sampleCount, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    SweepPlace place;
    if (!placeSweep(fileNumber, header, sweep, &file, place, error)) return 0;
    const AbfHeader& h = *header;
    if (sampleCount != nullptr) *sampleCount = place.length;
    const auto perSweep = static_cast<std::uint32_t>(std::max<std::int32_t>(h.samplesPerSweep, 0));

    const std::size_t size = sampleSize(h);
    const std::size_t bytes = std::size_t{place.length} * size;
    const std::int64_t position = dataStart(h) + static_cast<std::int64_t>(place.offset);
    // Sources are read front to back: served from a read-ahead window.
    const bool readOnly = (file->mode & FileModeReading) != 0;
    if (!(readOnly ? file->file.readAhead(position, buffer, bytes)
                   : file->file.readAt(position, buffer, bytes))) {
        file->lastError = kAbfReadError;
        return failWith(error, kAbfReadError);
    }
    std::memset(static_cast<unsigned char*>(buffer) + bytes, 0,
                std::size_t{perSweep} * size - bytes);
    return 1;
}

int readSweepRun(int fileNumber, const AbfHeader& h, std::uint32_t first, std::uint32_t count,
                 void* buffer, std::uint32_t* lengths, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, error)) return 0;
    if (count == 0) return 1;
    if (first < 1 || first > file->sweepCount || count - 1 > file->sweepCount - first)
        return failWith(error, kAbfSweepOutOfRange);
    const std::size_t size = sampleSize(h);
    const auto perSweep = static_cast<std::uint32_t>(std::max<std::int32_t>(h.samplesPerSweep, 0));
    const std::size_t slotBytes = std::size_t{perSweep} * size;
    auto* out = static_cast<unsigned char*>(buffer);

    // A piece: sweeps from `pieceFirst` on, stored back to back from `pieceOffset`.
    std::uint32_t pieceFirst = 0;
    std::uint64_t pieceOffset = 0;
    std::size_t pieceBytes = 0;
    // Reads the piece of the sweeps before `end`; only its last sweep can be short.
    auto readPiece = [&](std::uint32_t end) {
        unsigned char* to = out + pieceFirst * slotBytes;
        const std::int64_t at = dataStart(h) + static_cast<std::int64_t>(pieceOffset);
        if (!file->file.readAt(at, to, pieceBytes)) {
            file->lastError = kAbfReadError;
            return failWith(error, kAbfReadError);
        }
        std::memset(to + pieceBytes, 0, (end - pieceFirst) * slotBytes - pieceBytes);
        return 1;
    };
    for (std::uint32_t k = 0; k < count; ++k) {
        SweepPlace place;
        if (!placeSweep(fileNumber, &h, first + k, &file, place, error)) return 0;
        if (lengths != nullptr) lengths[k] = place.length;
        const std::size_t bytes = std::size_t{place.length} * size;
        const bool continues = k > 0 && pieceBytes == (k - pieceFirst) * slotBytes &&
                               place.offset == pieceOffset + pieceBytes;
        if (!continues) {
            if (k > 0 && !readPiece(k)) return 0;
            pieceFirst = k;
            pieceOffset = place.offset;
            pieceBytes = 0;
        }
        pieceBytes += bytes;
    }
    return readPiece(count);
}

int abfReadChannel(int fileNumber, const AbfHeader* header, int channel, std::uint32_t sweep,
                   void* buffer, std::uint32_t* sampleCount, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupSweep(fileNumber, sweep, &file, error)) return 0;
    const AbfHeader& h = *header;
    const int position = scanPosition(h, channel);
    if (position < 0) return failWith(error, kAbfInvalidChannel);
    if (h.channelCount == 1)
        return abfReadSweep(fileNumber, header, sweep, buffer, sampleCount, error);

    const std::size_t size = sampleSize(h);
    const std::size_t needed =
        static_cast<std::size_t>(std::max<std::int32_t>(h.samplesPerSweep, 0)) * size;
    if (file->channelBuffer.size() < needed) {
        file->bufferedSweep = -1;
        file->bufferedSamples = 0;
        try {
            file->channelBuffer.assign(needed, 0);
        } catch (const std::bad_alloc&) {
            file->channelBuffer.clear();
            return failWith(error, kAbfOutOfMemory);
        }
    }
    if (file->bufferedSweep != static_cast<std::int64_t>(sweep)) {
        AbfErrorCode code = 0;
        if (!abfReadSweep(fileNumber, header, sweep, file->channelBuffer.data(),
                          &file->bufferedSamples, &code)) {
            file->bufferedSweep = -1;
            file->bufferedSamples = 0;
            return failWith(error, code);
        }
        file->bufferedSweep = static_cast<std::int32_t>(sweep);
    }

    // Whole scans only: the caller's buffer holds samplesPerSweep / channelCount samples.
    const auto channels = static_cast<std::uint32_t>(h.channelCount);
    const std::uint32_t count = file->bufferedSamples / channels;
    const unsigned char* from =
        file->channelBuffer.data() + std::size_t{static_cast<std::uint32_t>(position)} * size;
    if (size == sizeof(std::uint16_t)) {
        copyChannel<std::uint16_t>(from, buffer, count, channels);
    } else {
        copyChannel<std::uint32_t>(from, buffer, count, channels);
    }
    if (sampleCount != nullptr) *sampleCount = count;
    return 1;
}

namespace {

// The start of a sweep within range; `interval` is the sweep-start interval of an episodic file
// without a sweep table, asked for once by the caller.
AbfErrorCode startOf(AbfFile& file, const AbfHeader& h, std::uint32_t sweep, double interval,
                     std::uint32_t& start) {
    if (file.synch.count() != 0) {
        SynchEntry entry;
        if (!file.synch.get(sweep - 1, 1, &entry)) return kAbfSynchReadError;
        start = entry.start;
    } else if (h.operationMode != ModeEpisodic) {
        start = (sweep - 1) * static_cast<std::uint32_t>(h.samplesPerSweep);
    } else {
        start =
            static_cast<std::uint32_t>(abfTimeToSynchUnits(&h, (sweep - 1) * interval / 1000.0));
    }
    return 0;
}

bool needsInterval(const AbfFile& file, const AbfHeader& h) {
    return file.synch.count() == 0 && h.operationMode == ModeEpisodic;
}

}  // namespace

int abfSweepStart(int fileNumber, const AbfHeader* header, std::uint32_t sweep,
                  std::uint32_t* start, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupSweep(fileNumber, sweep, &file, error)) return 0;
    const AbfHeader& h = *header;
    const double interval = needsInterval(*file, h) ? startInterval(*file, h) : 0.0;
    std::uint32_t result = 0;
    if (AbfErrorCode code = startOf(*file, h, sweep, interval, result); code != 0)
        return failWith(error, code);
    if (start != nullptr) *start = result;
    return 1;
}

int abfSweepStarts(int fileNumber, const AbfHeader* header, const std::uint32_t* sweeps,
                   std::uint32_t count, std::uint32_t* starts, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, error)) return 0;
    if (count > 0 && (sweeps == nullptr || starts == nullptr))
        return failWith(error, kAbfInvalidParameters);
    const AbfHeader& h = *header;
    const double interval = needsInterval(*file, h) ? startInterval(*file, h) : 0.0;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (sweeps[k] < 1 || sweeps[k] > file->sweepCount)
            return failWith(error, kAbfSweepOutOfRange);
        if (AbfErrorCode code = startOf(*file, h, sweeps[k], interval, starts[k]); code != 0)
            return failWith(error, code);
    }
    return 1;
}
