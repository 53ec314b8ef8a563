// Creating a file for writing, with its provisional header.
#include <algorithm>

#include "write.h"

namespace {

constexpr std::int32_t kWrittenDataSectionBlock = kHeaderSize / kBlockSize;  // 12
// Small enough to stay in the processor's cache between the copy in and the write: a buffer of
// a megabyte made every write several times dearer than the same bytes in 256 KiB.
constexpr std::size_t kWriteBehindBytes = std::size_t{256} << 10;
// The disk writes while the run goes on, in pieces large enough to be written efficiently, so
// that the flush before the output takes its name waits only for the last of them.
constexpr std::size_t kWriteBackBytes = std::size_t{8} << 20;

// Gives up a file that could not be started: its number, and the half-made file on disk.
int abandon(int number, AbfFile& file, int* fileNumber, AbfErrorCode* error, AbfErrorCode code) {
    if (file.file.isOpen()) os().remove(file.path);
    releaseFile(number);
    if (fileNumber != nullptr) *fileNumber = -1;
    return failWith(error, code);
}

}  // namespace

void clearSections(AbfHeader& header) {
    header.tagSectionBlock = 0;
    header.tagTotal = 0;
    header.scopeSectionBlock = 0;
    header.scopeTotal = 0;
    header.statisticsBlock = 0;
    header.oldWaveformFileBlock = 0;
    header.oldWaveformFileSweeps = 0;
    header.deltaSectionBlock = 0;
    header.deltaTotal = 0;
    header.voiceTagBlock = 0;
    header.voiceTagTotal = 0;
    header.synchArrayBlock = 0;
    header.synchArrayTotal = 0;
    for (std::size_t i = 0; i < kOutputCount; ++i) {
        header.waveformFileBlock[i] = 0;
        header.waveformFileSweeps[i] = 0;
    }
}

int writeFileHeader(AbfFile& file, AbfHeader& record, AbfErrorCode* error) {
    AbfHeader stamped;
    promoteHeader(stamped, record);
    stamped.signature = kAbfSignature;
    stamped.fileVersion = kCurrentHeaderVersion;
    stamped.headerVersion = kCurrentHeaderVersion;
    stamped.fileType = 1;
    stamped.legacyFloats = 0;
    if (stamped.dataSectionBlock > 0) {
        stamped.headerSize = static_cast<std::int32_t>(
            std::min<std::int64_t>(stamped.headerSize, blockOffset(stamped.dataSectionBlock)));
    }
    demoteHeader(record, stamped);
    std::int32_t size = record.headerSize;
    if (size <= 0 || size > static_cast<std::int32_t>(kHeaderSize)) size = kHeaderSize;
    if (!file.file.writeAt(0, &record, static_cast<std::size_t>(size))) {
        return failWith(error, kAbfHeaderWriteError);
    }
    return 1;
}

int abfOpenForWriting(const char* path, int* fileNumber, std::uint32_t flags, AbfHeader* header,
                      AbfErrorCode* error) {
    AbfFile* file = nullptr;
    int number = -1;
    if (!allocateFile(&file, &number, error)) return 0;
    if (!openDataFile(*file, path, false)) {
        return abandon(number, *file, fileNumber, error, file->lastError);
    }

    AbfHeader working;
    promoteHeader(working, *header);
    working.dataSectionBlock = kWrittenDataSectionBlock;
    working.acquiredSamples = 0;
    working.skippedSamples = 0;
    working.sweepTotal = 0;
    clearSections(working);
    if ((flags & NoSweeps) != 0) file->mode |= FileModeHeaderOnly;
    if ((flags & BufferedWrites) != 0) file->file.setWriteBehind(kWriteBehindBytes);
    file->file.setWriteBack(kWriteBackBytes);

    if (!writeFileHeader(*file, working, nullptr)) {
        file->lastError = kAbfDiskFull;
        return abandon(number, *file, fileNumber, error, kAbfDiskFull);
    }
    demoteHeader(*header, working);
    if (fileNumber != nullptr) *fileNumber = number;
    return 1;
}
