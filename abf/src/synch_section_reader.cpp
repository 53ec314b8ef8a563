// Walks the synch section of a data file through a 100-entry buffer.
#include <algorithm>
#include <new>

#include "le_bytes.h"
#include "synch_array.h"

// Opening only records where the section lies and gets the buffer; file reads wait until an entry
// outside the buffered window is asked for. The file is borrowed, so it must outlive the reader's
// use of it.
int SynchSectionReader::open(OsFile& file, std::int64_t position, std::uint32_t count) {
    close();
    buffer.reset(new (std::nothrow) unsigned char[kSynchWindow * kSynchSectionEntrySize]);
    if (!buffer) return 0;
    dataFile = &file;
    sectionPosition = position;
    entryCount = count;
    return 1;
}

std::optional<SynchSectionEntry> SynchSectionReader::entry(std::uint32_t index) {
    if (dataFile == nullptr || !buffer || index >= entryCount) return std::nullopt;
    if (index < windowStart || index >= windowStart + windowCount) {
        // Windows begin at multiples of 100 and the last may be short: with 250 entries, index 237
        // loads 200 to 249, so n is 50.
        std::uint32_t start = index - index % kSynchWindow;
        std::uint32_t n = std::min(kSynchWindow, entryCount - start);
        // Emptied before the read, so that after a failed one the next call reloads instead of
        // decoding a partly overwritten buffer.
        windowCount = 0;
        std::int64_t at = sectionPosition + std::int64_t{start} * kSynchSectionEntrySize;
        if (!dataFile->readAt(at, buffer.get(), std::size_t{n} * kSynchSectionEntrySize)) {
            return std::nullopt;
        }
        windowStart = start;
        windowCount = n;
    }
    const unsigned char* p = buffer.get() + (index - windowStart) * kSynchSectionEntrySize;
    return SynchSectionEntry{getLe32(p), getLe32(p + 4)};
}

void SynchSectionReader::close() {
    buffer.reset();
    dataFile = nullptr;
    sectionPosition = 0;
    entryCount = 0;
    windowStart = 0;
    windowCount = 0;
}
