// Committing a file being written: the sections after the samples, then the final header.
//
// Layout of a committed file: the 6144-byte header; the samples from block 12 on; then, each
// padded with zero bytes to the next 512-byte block, the synch section (8-byte pairs), the tag
// section (64-byte records) and any voice-tag, parameter-change and stimulus sections. The file
// ends where the last section ends.
#include <cstring>

#include "sweep_table.h"
#include "write.h"

namespace {

struct Commit {
    AbfFile& file;
    AbfErrorCode* error;
    std::int64_t sizeBefore = 0;
    std::uint32_t sweepCountBefore = 0;
    std::uint32_t sampleCountBefore = 0;

    // Puts the file back as the sweeps left it: no section, counts as they were.
    int restore(AbfErrorCode code) {
        if (file.file.seek(sizeBefore, OsSeekBegin)) file.file.truncate();
        file.sweepCount = sweepCountBefore;
        file.sampleCount = sampleCountBefore;
        file.lastError = code;
        return failWith(error, code);
    }

    // Pads to a block and reports where the section that follows starts.
    bool startSection(LeInt32& block) {
        std::uint32_t at = 0;
        if (!padToBlock(file, &at)) return false;
        block = static_cast<std::int32_t>(at);
        return true;
    }
};

// The final counts when the samples have no sweep table.
void countWithoutTable(AbfHeader& header, AbfFile& file) {
    if (header.operationMode == ModeContinuous) {
        header.acquiredSamples = static_cast<std::int32_t>(file.sampleCount);
        header.sweepsPerRun = 1;
        header.runsPerTrial = 1;
        std::int64_t perSweep = header.samplesPerSweep;
        std::int64_t samples = header.acquiredSamples;
        header.sweepTotal = static_cast<std::int32_t>(
            perSweep > 0 ? (samples + perSweep - 1) / perSweep : (samples > 0 ? 1 : 0));
    } else if (header.operationMode == ModeEpisodic) {
        std::uint32_t perSweep =
            header.samplesPerSweep > 0 ? static_cast<std::uint32_t>(header.samplesPerSweep) : 0;
        std::uint32_t whole = perSweep > 0 ? file.sampleCount / perSweep : 0;
        file.sweepCount = whole;
        file.sampleCount = whole * perSweep;
        header.sweepTotal = static_cast<std::int32_t>(whole);
        header.acquiredSamples = static_cast<std::int32_t>(file.sampleCount);
    }
}

// The pseudo-sweep length (per channel) a reader gives the committed recording when it reads it
// as pseudo-sweeps; 0 otherwise.
std::uint32_t pseudoSweepsOf(const AbfHeader& header) {
    if (!readsPseudoSweeps(header) || !holdsUsableRecording(header)) return 0;
    return pseudoSweepLength(header, 0);
}

// The sweeps a reader finds in the committed file: those stored, or the pseudo-sweeps it cuts
// (pieces: counted from the sweep table); 0 when it would not open it as a recording.
std::uint32_t readableSweeps(const AbfHeader& header, std::uint32_t stored, std::uint32_t pieces) {
    if (!holdsUsableRecording(header)) return 0;
    if (!readsPseudoSweeps(header)) return stored;
    const std::uint32_t length = pseudoSweepLength(header, 0);
    if (length == 0) return 0;
    return header.synchArrayTotal > 0 ? pieces : pseudoSweepsWithoutTable(header, length);
}

}  // namespace

int abfCommitHeader(int fileNumber, AbfHeader* header, AbfErrorCode* error) {
    AbfFile* found = nullptr;
    if (!lookupFile(fileNumber, &found, error)) return 0;
    AbfFile& file = *found;
    if ((file.mode & FileModeReading) != 0) return failWith(error, kAbfReadOnly);

    // Sweeps still gathered go first; those that do not fit stay pending, the counts unchanged.
    if (!file.file.flushAppends()) {
        file.lastError = kAbfDiskFull;
        return failWith(error, kAbfDiskFull);
    }

    AbfHeader committed;
    promoteHeader(committed, *header);
    // Sections this commit does not write must not point anywhere.
    clearSections(committed);

    Commit commit{file, error};
    commit.sweepCountBefore = file.sweepCount;
    commit.sampleCountBefore = file.sampleCount;
    if (!file.file.seek(0, OsSeekEnd, &commit.sizeBefore)) return commit.restore(kAbfDiskFull);

    const std::uint32_t bytesPerSample = sampleSize(committed);
    std::int64_t dataBytes = commit.sizeBefore - blockOffset(committed.dataSectionBlock);
    file.sampleCount = dataBytes > 0 ? static_cast<std::uint32_t>(dataBytes / bytesPerSample) : 0;

    std::uint32_t pseudoSweeps = 0;
    if (file.synch.count() > 0) {
        committed.acquiredSamples = static_cast<std::int32_t>(file.sampleCount);
        // The reader's pseudo-sweeps are counted from the entries as they go out, not read back.
        const std::uint32_t length = pseudoSweepsOf(committed);
        PseudoSweepCut cut(committed, length * static_cast<std::uint32_t>(committed.channelCount),
                           [&](const SynchEntry&) { ++pseudoSweeps; });
        auto each = [&](const SynchEntry& entry) {
            if (length != 0) cut.add(entry);
        };
        LeInt32 block;
        std::uint32_t pairs = 0;
        if (!commit.startSection(block) ||
            !file.synch.writeSection(file.file, file.sampleCount, bytesPerSample, &pairs, each)) {
            return commit.restore(kAbfDiskFull);
        }
        if (length != 0) cut.finish();
        committed.synchArrayBlock = block;
        committed.synchArrayTotal = static_cast<std::int32_t>(pairs);
        file.sweepCount = pairs;
        committed.sweepTotal = committed.synchArrayTotal;
        file.synch.switchToReading();
    } else {
        countWithoutTable(committed, file);
    }

    if (spoolCount(file.tags) > 0) {
        if (!commit.startSection(committed.tagSectionBlock) ||
            !spoolWriteTo(file.tags, file.file)) {
            return commit.restore(kAbfDiskFull);
        }
        committed.tagTotal = static_cast<std::int32_t>(spoolCount(file.tags));
    }
    std::int32_t voiceBlock = 0;
    std::int32_t voiceCount = 0;
    if (!writeVoiceTagSection(file, &voiceBlock, &voiceCount)) {
        // The tag's own reason stays in lastError; the commit failed as a write.
        AbfErrorCode reason = file.lastError;
        commit.restore(kAbfDiskFull);
        file.lastError = reason;
        return 0;
    }
    committed.voiceTagBlock = voiceBlock;
    committed.voiceTagTotal = voiceCount;
    if (spoolCount(file.deltas) > 0) {
        if (!commit.startSection(committed.deltaSectionBlock) ||
            !spoolWriteTo(file.deltas, file.file)) {
            return commit.restore(kAbfDiskFull);
        }
        committed.deltaTotal = static_cast<std::int32_t>(spoolCount(file.deltas));
    }
    for (std::size_t i = 0; i < kOutputCount; ++i) {
        WaveformStore& store = file.waveformStores[i];
        if (store.sweepCount == 0) continue;
        if (!commit.startSection(committed.waveformFileBlock[i]) ||
            !waveformStoreWriteTo(store, file.file)) {
            return commit.restore(kAbfDiskFull);
        }
        committed.waveformFileSweeps[i] = static_cast<std::int32_t>(store.sweepCount);
    }

    // A few fields keep the values the file was opened with.
    AbfHeader onDisk;
    if (!file.file.readAt(0, &onDisk, sizeof onDisk)) return commit.restore(kAbfReadError);
    AbfHeader stored = committed;
    stored.preTriggerSamples = onDisk.preTriggerSamples;
    stored.triggerThreshold = onDisk.triggerThreshold;
    std::memcpy(stored.outputHoldingLevel, onDisk.outputHoldingLevel,
                sizeof stored.outputHoldingLevel);
    stored.digitalSetting1584 = onDisk.digitalSetting1584;
    std::memcpy(stored.telegraphExtraGain, onDisk.telegraphExtraGain,
                sizeof stored.telegraphExtraGain);

    if (!writeFileHeader(file, stored, nullptr)) {
        commit.restore(kAbfDiskFull);
        // Whatever part of the new header reached the disk gives way to the provisional one.
        file.file.writeAt(0, &onDisk, sizeof onDisk);
        return 0;
    }
    file.readableSweeps = readableSweeps(stored, file.sweepCount, pseudoSweeps);
    demoteHeader(*header, committed);
    return 1;
}
