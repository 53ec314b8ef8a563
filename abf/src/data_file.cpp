// The data file of an AbfFile: opening it with its stores, writing with undo, block padding.
#include <cstring>
#include <vector>

#include "abf_file.h"

namespace {

constexpr std::uint32_t kTagRecordSize = 64;
constexpr std::uint32_t kTagsInMemory = 10;
constexpr std::uint32_t kDeltaRecordSize = 12;
constexpr std::uint32_t kDeltasInMemory = 10;

}  // namespace

// Returns 1 on success, or 0 with the reason in file.lastError. The handle is opened first, so a
// bad path is reported before any store is created.
int openDataFile(AbfFile& file, const char* path, bool forReading) {
    if (!file.file.open(path, forReading, OsAttrNormal)) {
        // Running out of handles gets its own code; other open failures share kAbfCannotOpenFile.
        file.lastError =
            file.file.lastOsError == kOsErrorNoHandles ? kAbfNoFileHandles : kAbfCannotOpenFile;
        return 0;
    }
    file.mode = forReading ? FileModeReading : FileModeWriting;
    std::size_t n = std::strlen(path);
    // Longer paths are cut so that the terminating NUL still fits in file.path.
    if (n > kMaxPath - 1) n = kMaxPath - 1;
    std::memcpy(file.path, path, n);
    file.path[n] = '\0';

    bool stores = file.synch.create() != 0;
    // Only a file being written needs the spools and waveform stores. The chain stops at the first
    // store that fails.
    if (stores && !forReading) {
        stores = spoolCreate(file.tags, kTagRecordSize, kTagsInMemory) &&
                 spoolCreate(file.deltas, kDeltaRecordSize, kDeltasInMemory) &&
                 waveformStoreCreate(file.waveformStores[0]) &&
                 waveformStoreCreate(file.waveformStores[1]);
    }
    if (!stores) {
        file.lastError = kAbfTempFileFailed;
        return 0;
    }
    return 1;
}

int writeOrUndo(AbfFile& file, const void* buffer, std::size_t byteCount) {
    std::size_t written = 0;
    if (file.file.write(buffer, byteCount, &written)) return 1;
    // No partial record may stay behind: cut the file back to where this write began.
    if (file.file.seek(-static_cast<std::int64_t>(written), OsSeekCurrent)) file.file.truncate();
    file.lastError = kAbfDiskFull;
    return 0;
}

// Leaves the position at the end of the file and the length a multiple of kBlockSize. With
// 512-byte blocks, 1300 bytes leave a remainder of 276, so 236 zeros are added and *blockOut
// becomes 3, the block where the next section starts.
int padToBlock(AbfFile& file, std::uint32_t* blockOut) {
    std::int64_t size = 0;
    if (!file.file.seek(0, OsSeekEnd, &size)) {
        file.lastError = kAbfDiskFull;
        return 0;
    }
    std::int64_t remainder = size % kBlockSize;
    if (remainder != 0) {
        std::vector<unsigned char> zeros(kBlockSize - remainder, 0);
        if (!writeOrUndo(file, zeros.data(), zeros.size())) return 0;
        size += kBlockSize - remainder;
    }
    if (blockOut != nullptr) *blockOut = static_cast<std::uint32_t>(size / kBlockSize);
    return 1;
}
