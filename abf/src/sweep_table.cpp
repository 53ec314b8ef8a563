// Synch sections as they are read here:
//   ABF files: synchArrayTotal pairs of 8 bytes at block synchArrayBlock, i32 start (synch-time
//   units, -1 = not recorded), i32 length (samples, all channels counted); a sweep's data begin
//   where the previous sweep's end.
//   Older layouts: synchArrayTotal pairs of 4 bytes, i16 a, i16 b, one per block of
//   samplesPerSweep samples: a = 0 means a partial sweep of b bytes at the end of its block, a
//   negative b an unused block; otherwise the sweep fills its block and started
//   (a - 1) * samplesPerSweep + b / 2 samples after the previous sweep ended.
#include "sweep_table.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "le_bytes.h"
#include "synch_time.h"

namespace {

// Shared among the channels: pseudoSweepLength divides it by the channel count, so 3 channels get
// 8192 / 3 = 2730 samples each.
constexpr std::uint32_t kDefaultPseudoSweep = 8192;
constexpr std::uint32_t kAsLongAsPossible = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kMaxPseudoSweep = 103224;
// The stored start of -1 after its cast to unsigned. It must be tested before any arithmetic on
// starts, or it would pass for a very late time.
constexpr std::uint32_t kNoStart = 0xFFFFFFFFu;
constexpr std::int64_t kOlderHeaderArea = 1024;
constexpr std::uint32_t kOlderPairSize = 4;

// A true result guarantees at least one entry, so callers may cast synchArrayTotal to unsigned and
// read entry 0 without a further check.
bool hasSynchSection(const AbfHeader& h) { return h.synchArrayTotal > 0 && h.synchArrayBlock > 0; }

// Keeps the open file's count and the working header's count equal.
void setSweepCount(AbfFile& file, AbfHeader& h, std::uint32_t count) {
    file.sweepCount = count;
    h.sweepTotal = static_cast<std::int32_t>(count);
}

// Samples recorded from a byte offset of the data section to its end.
std::uint32_t samplesFrom(const AbfHeader& h, std::uint32_t offset) {
    // Turns bytes into samples before comparing. With 2-byte samples, offset 1600 has 800 samples
    // before it, which leaves 700 of 1500. An offset at or past the end gives 0 rather than
    // wrapping.
    const std::uint64_t before = offset / sampleSize(h);
    const std::uint64_t all = static_cast<std::uint32_t>(h.acquiredSamples);
    return before >= all ? 0 : static_cast<std::uint32_t>(all - before);
}

// Replaces the file's table by one rebuilt entry by entry.
struct Rebuild {
    // A separate table is needed because the file's own one no longer accepts entries once it has
    // been switched to reading, and it is still being read while this one fills.
    SynchArray table;
    // Holds the first failure. Later add calls then do nothing and finish returns it, so callers
    // need not check after each entry.
    AbfErrorCode status = 0;

    Rebuild() {
        if (!table.create()) status = kAbfTempFileFailed;
    }
    void add(std::uint32_t start, std::uint32_t length, std::uint32_t offset) {
        if (status == 0 && !table.append(start, length, offset)) status = kAbfSynchReadError;
    }
    AbfErrorCode finish(AbfFile& file) {
        if (status == 0 && !table.switchToReading()) status = kAbfSynchReadError;
        // The swap comes last, so after a failure the file still has its former table.
        if (status == 0) file.synch.takeOver(table);
        return status;
    }
};

}  // namespace

AbfErrorCode buildFromFileSynch(AbfFile& file, const AbfHeader& h) {
    // Having no section is a success here: the table stays empty, and buildPseudoSweeps takes a
    // count of 0 to mean one unbroken recording.
    if (!hasSynchSection(h)) return 0;
    const std::uint32_t total = static_cast<std::uint32_t>(h.synchArrayTotal);
    SynchSectionReader reader;
    if (!reader.open(file.file, blockOffset(h.synchArrayBlock), total)) return kAbfOutOfMemory;

    // Samples not yet claimed by an entry. It bounds the sum of all lengths by acquiredSamples.
    std::uint32_t remaining = static_cast<std::uint32_t>(h.acquiredSamples);
    std::uint32_t offset = 0;
    std::uint32_t previousStart = 0;
    for (std::uint32_t i = 0; i < total; ++i) {
        auto entry = reader.entry(i);
        if (!entry) return kAbfCorruptSynch;
        const auto start = static_cast<std::uint32_t>(entry->start);
        const auto length = static_cast<std::uint32_t>(entry->length);
        // A negative length has become a huge unsigned value and fails the first test as well.
        // Equal starts are accepted, earlier ones are not.
        if (length > remaining || start < previousStart) return kAbfCorruptSynch;
        if (!file.synch.append(start, length, offset)) return kAbfSynchReadError;
        previousStart = start;
        remaining -= length;
        // The section stores no offsets, so they are summed up from the lengths, in bytes.
        offset += length * sampleSize(h);
    }
    return file.synch.switchToReading() ? 0 : kAbfSynchReadError;
}

bool readsPseudoSweeps(const AbfHeader& h) {
    return h.operationMode == ModeContinuous ||
           (h.operationMode == ModeVariableEvents && h.fileType == FileTypeAbf);
}

bool holdsUsableRecording(const AbfHeader& h) {
    // Comes first because the sweep builders divide by channelCount and cast both values to
    // unsigned.
    if (h.acquiredSamples <= 0 || h.channelCount <= 0) return false;
    if (h.dataSectionBlock < 1) return false;
    if (h.channelCount > static_cast<std::int16_t>(kChannelCount)) return false;
    // samplesPerSweep is not examined in the two modes that return early, since buildPseudoSweeps
    // replaces it.
    if (h.operationMode == ModeContinuous) return h.skippedSamples >= 0;
    if (h.operationMode == ModeVariableEvents && h.fileType == FileTypeAbf) return true;
    // With channelCount at least 1 this also rules out a samplesPerSweep of 0, by which the
    // fixed-length builders divide.
    return h.samplesPerSweep >= h.channelCount;
}

std::uint32_t pseudoSweepLength(const AbfHeader& h, std::uint32_t maxSamples) {
    const auto channels = static_cast<std::uint32_t>(h.channelCount);
    std::uint32_t request = maxSamples;
    if (request == 0) {
        // The request counts samples per channel, while the default counts all channels together.
        request = kDefaultPseudoSweep / channels;
    } else if (request != kAsLongAsPossible && request > kMaxPseudoSweep) {
        request = kMaxPseudoSweep;
    }
    // Limits the request to the whole scans recorded: 10 samples on 3 channels allow 3. This is
    // also what turns the "as long as possible" value into a real length.
    return std::min(request, static_cast<std::uint32_t>(h.acquiredSamples) / channels);
}

std::uint32_t pseudoSweepsWithoutTable(const AbfHeader& h, std::uint32_t length) {
    const std::uint32_t perChannel =
        static_cast<std::uint32_t>(h.acquiredSamples) / static_cast<std::uint32_t>(h.channelCount);
    // Rounds up so that a short remainder gets its own sweep: 10000 samples at length 4096 make 2
    // full sweeps and one of 1808, so 3. The length must not be 0.
    return perChannel / length + (perChannel % length != 0 ? 1 : 0);
}

// The header is kept by reference, so it must outlive this object.
PseudoSweepCut::PseudoSweepCut(const AbfHeader& h, std::uint32_t sweepSamples,
                               std::function<void(const SynchEntry&)> emit)
    : header_(h), sweepSamples_(sweepSamples), emit_(std::move(emit)) {}

// Entries must arrive in recording order. The current run is held back until an entry fails to
// continue it, because until then its length is not known.
void PseudoSweepCut::add(const SynchEntry& entry) {
    if (!started_) {
        run_ = entry;
        started_ = true;
    } else if (entry.start == run_.start + samplesToSynchUnits(header_, run_.length)) {
        // The start and offset of the first entry stay valid for the joined run, as the data of
        // successive entries lie back to back.
        run_.length += entry.length;
    } else {
        cut(run_);
        run_ = entry;
    }
}

void PseudoSweepCut::finish() {
    if (started_) cut(run_);
    // Lets a second call pass on nothing, and a later add begin a new run.
    started_ = false;
}

// Takes a copy, which it shortens from the front. A run of 250 samples cut at 100 gives 100, 100
// and 50.
void PseudoSweepCut::cut(SynchEntry piece) {
    // Strictly greater, so a run of 200 cut at 100 gives two pieces and no empty third.
    // sweepSamples_ must not be 0, or the loop would never end; buildPseudoSweeps refuses such a
    // request beforehand.
    while (piece.length > sweepSamples_) {
        emit_({piece.start, sweepSamples_, piece.offset});
        // Start and offset move by the same samples in different units: synch time for the one,
        // bytes for the other.
        piece.start += samplesToSynchUnits(header_, sweepSamples_);
        piece.offset += sweepSamples_ * sampleSize(header_);
        piece.length -= sweepSamples_;
    }
    emit_(piece);
}

// Uses the table that buildFromFileSynch left, if it has entries, and otherwise computes the
// division by arithmetic alone. samplesPerSweep and maxSamples are already changed when a later
// step fails.
AbfErrorCode buildPseudoSweeps(AbfFile& file, AbfHeader& h, std::uint32_t& maxSamples) {
    const auto channels = static_cast<std::uint32_t>(h.channelCount);
    const std::uint32_t request = pseudoSweepLength(h, maxSamples);
    // Fewer samples than channels, or more channels than a default sweep holds.
    if (request == 0) return kAbfInvalidParameters;

    h.samplesPerSweep = static_cast<std::int32_t>(request * channels);
    maxSamples = request;
    const std::uint32_t sweepSamples = request * channels;

    std::uint32_t count = 0;
    if (file.synch.count() == 0) {
        count = pseudoSweepsWithoutTable(h, request);
        const std::uint32_t perChannel = static_cast<std::uint32_t>(h.acquiredSamples) / channels;
        // An exact multiple leaves remainder 0, which means a full last sweep. With 10000 samples
        // per channel, a request of 4096 and 2 channels, the last sweep holds 1808 * 2 = 3616
        // samples.
        const std::uint32_t lastPerChannel =
            perChannel % request != 0 ? perChannel % request : request;
        file.lastSweepSamples = lastPerChannel * channels;
    } else {
        Rebuild rebuilt;
        PseudoSweepCut cut(h, sweepSamples, [&](const SynchEntry& piece) {
            rebuilt.add(piece.start, piece.length, piece.offset);
        });
        for (std::uint32_t i = 0; i < file.synch.count() && rebuilt.status == 0; ++i) {
            SynchEntry entry;
            if (!file.synch.get(i, 1, &entry)) return kAbfSynchReadError;
            cut.add(entry);
        }
        // Without this the last run would be missing from the new table, so it must come before
        // rebuilt.finish.
        cut.finish();
        if (AbfErrorCode code = rebuilt.finish(file); code != 0) return code;
        count = file.synch.count();
    }

    setSweepCount(file, h, count);
    // Samples buffered under the former division would no longer match the new sweep numbers.
    file.channelBuffer.clear();
    file.channelBuffer.shrink_to_fit();
    file.bufferedSweep = -1;
    file.bufferedSamples = 0;
    return 0;
}

AbfErrorCode buildFixedLengthSweeps(AbfFile& file, AbfHeader& h) {
    if (!hasSynchSection(h)) {
        if (h.operationMode != ModeEpisodic) return kAbfNoSynchArray;
        // Sweeps back to back; a header that claims more sweeps than were recorded gets the
        // recorded ones, the last of them possibly short, so no read runs past the samples.
        const auto perSweep = static_cast<std::uint64_t>(h.samplesPerSweep);
        const auto recorded = static_cast<std::uint64_t>(h.acquiredSamples);
        const std::uint64_t claimed =
            h.sweepTotal > 0 ? static_cast<std::uint64_t>(h.sweepTotal) : 0;
        // Rounded up: 2500 samples at 1000 per sweep hold 3 sweeps. A claim of 5 becomes 3, the
        // last with 2500 - 2000 = 500 samples; a claim of 2 stays 2, both full.
        const std::uint64_t held = (recorded + perSweep - 1) / perSweep;
        const std::uint64_t count = std::min(claimed, held);
        if (count != 0 && count * perSweep > recorded) {
            file.lastSweepSamples = static_cast<std::uint32_t>(recorded - (count - 1) * perSweep);
            // The number of the short sweep, counted from 1.
            file.incompleteSweep = static_cast<std::uint32_t>(count);
        }
        setSweepCount(file, h, static_cast<std::uint32_t>(count));
        return 0;
    }

    const std::uint32_t total = static_cast<std::uint32_t>(h.synchArrayTotal);
    SynchSectionReader reader;
    if (!reader.open(file.file, blockOffset(h.synchArrayBlock), total)) return kAbfOutOfMemory;

    std::uint32_t remaining = static_cast<std::uint32_t>(h.acquiredSamples);
    std::uint32_t offset = 0;
    std::uint32_t overlap = 0;
    // The loop keeps one entry of lookahead, since an overlap shows only against the next start.
    // Each entry is thus read once.
    auto current = reader.entry(0);
    if (!current) return kAbfCorruptSynch;
    for (std::uint32_t i = 0; i < total; ++i) {
        const auto length = static_cast<std::uint32_t>(current->length);
        if (length > remaining) return kAbfCorruptSynch;
        std::optional<SynchSectionEntry> next;
        if (i + 1 < total) {
            next = reader.entry(i + 1);
            if (!next) return kAbfCorruptSynch;
            // A start of -1 was not recorded, so neither order nor overlap can be judged from it.
            if (h.operationMode != ModeEpisodic && current->start != -1) {
                if (current->start < 0) return kAbfCorruptSynch;
                if (next->start >= 0) {
                    const auto start = static_cast<std::uint32_t>(current->start);
                    const auto nextStart = static_cast<std::uint32_t>(next->start);
                    if (nextStart <= start) return kAbfCorruptSynch;
                    // Summed in 64 bits so a late start cannot wrap. If start is 100 and the
                    // length converts to 60 units, a next start of 150 overlaps and one of 160
                    // just touches. The overlap is noted here, and the lengths stay as stored.
                    if (std::uint64_t{start} + samplesToSynchUnits(h, length) > nextStart)
                        overlap = 1;
                }
            }
        }
        if (!file.synch.append(static_cast<std::uint32_t>(current->start), length, offset)) {
            return kAbfSynchReadError;
        }
        remaining -= length;
        offset += length * sampleSize(h);
        current = next;
    }
    if (!file.synch.switchToReading()) return kAbfSynchReadError;
    setSweepCount(file, h, total);
    file.sweepsOverlap = overlap;
    return 0;
}

// Works on a table already built and replaces it through Rebuild. Offsets are passed on unchanged,
// so a new length never moves the data of a later sweep.
AbfErrorCode resolveOverlaps(AbfFile& file, const AbfHeader& h, bool keepOverlap) {
    Rebuild rebuilt;
    const std::uint32_t count = file.synch.count();
    SynchEntry next;
    if (count != 0 && !file.synch.get(0, 1, &next)) return kAbfSynchReadError;
    for (std::uint32_t i = 0; i < count && rebuilt.status == 0; ++i) {
        SynchEntry entry = next;
        const bool hasNext = i + 1 < count;
        if (hasNext && !file.synch.get(i + 1, 1, &next)) return kAbfSynchReadError;
        if (keepOverlap) {
            // Full length, but never past the recorded samples.
            entry.length = std::min(static_cast<std::uint32_t>(h.samplesPerSweep),
                                    samplesFrom(h, entry.offset));
        } else if (hasNext && entry.start != kNoStart && next.start != kNoStart &&
                   std::uint64_t{entry.start} + samplesToSynchUnits(h, entry.length) > next.start) {
            // The difference relies on rising starts, which buildFixedLengthSweeps has checked;
            // otherwise it would wrap.
            entry.length = synchUnitsToSamples(h, next.start - entry.start);
        }
        rebuilt.add(entry.start, entry.length, entry.offset);
    }
    return rebuilt.finish(file);
}

AbfErrorCode buildOlderKindSweeps(AbfFile& file, AbfHeader& h) {
    const std::int64_t perSweep = h.samplesPerSweep;
    if (!hasSynchSection(h)) {
        if (h.operationMode != ModeEpisodic) return kAbfNoSynchArray;
        // Rounds down, so an incomplete last sweep is not counted here: 2500 samples at 1000 per
        // sweep give 2.
        setSweepCount(file, h, static_cast<std::uint32_t>(h.acquiredSamples / h.samplesPerSweep));
        return 0;
    }

    const std::uint32_t total = static_cast<std::uint32_t>(h.synchArrayTotal);
    const std::int64_t fileSize = file.file.fileSize();
    const std::int64_t position = blockOffset(h.synchArrayBlock);
    const std::int64_t bytes = std::int64_t{total} * kOlderPairSize;
    // Checked against the file first, so a corrupt count never asks for a huge buffer.
    if (position + bytes > fileSize) {
        file.lastError = kAbfReadError;
        return kAbfSynchReadError;
    }
    std::vector<unsigned char> pairs;
    try {
        pairs.resize(static_cast<std::size_t>(bytes));
    } catch (const std::bad_alloc&) {
        return kAbfOutOfMemory;
    }
    if (!file.file.readAt(position, pairs.data(), pairs.size())) {
        file.lastError = kAbfReadError;
        return kAbfSynchReadError;
    }

    // Runs in samples and stands at the end of the previous sweep when the next pair is read.
    std::uint32_t start = 0;
    std::uint32_t skipped = 0;
    for (std::uint32_t i = 0; i < total; ++i) {
        const std::int64_t a = getLe16(&pairs[std::size_t{i} * kOlderPairSize]);
        const std::int64_t b = getLe16(&pairs[std::size_t{i} * kOlderPairSize + 2]);
        // Taken from the pair's index, not from the sweeps kept, because an unused block still
        // occupies its place in the data.
        std::int64_t offset = std::int64_t{i} * perSweep * 2;
        if (b < 0) {
            ++skipped;
            continue;
        }
        std::int64_t gap = 0;
        std::int64_t length = perSweep;
        if (a == 0) {
            // With 512 samples per sweep, pair 1 with b = 300 has its block at byte 1024. The data
            // begin at 1024 + 1024 - 300 = 1748 and their 150 samples end at 2048, the end of the
            // block.
            offset += 2 * perSweep - b;
            length = b / 2;
        } else {
            // With 512 samples per sweep, a = 3 and b = 100 give 2 * 512 + 50 = 1074 samples. A
            // negative result counts as no gap, so starts do not run backwards.
            gap = std::max<std::int64_t>((a - 1) * perSweep + b / 2, 0);
        }
        start += static_cast<std::uint32_t>(gap);
        // Offsets do not include the header area, so it is taken off the file size before
        // comparing.
        if (offset < 0 || offset + length * 2 > fileSize - kOlderHeaderArea)
            return kAbfCorruptSynch;
        if (!file.synch.append(start, static_cast<std::uint32_t>(length),
                               static_cast<std::uint32_t>(offset))) {
            return kAbfSynchReadError;
        }
        start += static_cast<std::uint32_t>(length);
    }
    // Makes the header's count match the entries appended, and setSweepCount below relies on it.
    h.synchArrayTotal -= static_cast<std::int32_t>(skipped);
    if (!file.synch.switchToReading()) return kAbfSynchReadError;
    setSweepCount(file, h, static_cast<std::uint32_t>(h.synchArrayTotal));
    return 0;
}
