#pragma once
// The sweep table of an open file and the reader of a data file's synch section.
//
// SynchArray keeps at most a window of 100 entries in memory and the rest in a private temporary
// file, as 12-byte records: u32 start, u32 length, u32 offset, little-endian, entry i at byte
// i * 12. While appending, the last 100 entries are always in memory (the live cache plus the
// stale tail of the previous flush); after switchToReading, entries are served from the file
// through a 100-entry window.
//
// Synch section of a data file: `synchArrayTotal` pairs of 8 bytes at block `synchArrayBlock`:
// i32 start (synch-time units, -1 = not recorded), i32 length (samples, all channels). A sweep's
// byte offset is not stored: it is the running sum of the preceding lengths times the sample size.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "os_file.h"

constexpr std::uint32_t kSynchWindow = 100;
constexpr std::uint32_t kSynchEntrySize = 12;        // in the temporary file
constexpr std::uint32_t kSynchSectionEntrySize = 8;  // in a data file

struct SynchEntry {
    std::uint32_t start = 0;   // synch-time units; 0xFFFFFFFF = no start recorded
    std::uint32_t length = 0;  // samples, all channels counted
    std::uint32_t offset = 0;  // bytes from dataSectionOffset
};

inline bool operator==(const SynchEntry& a, const SynchEntry& b) {
    return a.start == b.start && a.length == b.length && a.offset == b.offset;
}

struct SynchArray {
    OsFile temp;  // the temporary file (its osPath is the array's temporary name)
    std::uint32_t reading = 0;
    std::uint32_t total = 0;
    std::uint32_t cachedCount = 0;
    std::uint32_t firstCached = 0;
    SynchEntry cache[kSynchWindow] = {};
    SynchEntry last = {};

    // Opens a fresh temporary file (prefix "synch") and resets the array to appending. 0 when
    // the file cannot be created (callers report 1023).
    int create();
    // Deletes the temporary file and resets every field.
    void close();
    // Adds an entry. An offset of 0 after the first entry stands for "right after the previous
    // entry" (previous offset + previous length * 2). 0 only when a needed flush fails; the entry
    // is then not added.
    int append(std::uint32_t start, std::uint32_t length, std::uint32_t offset);
    // Lengthens the last entry. 0 when there is none or the array is no longer appending.
    int extendLast(std::uint32_t samples);
    std::uint32_t count() const { return total; }
    // Copies entries index .. index+count-1. 0 when the range is out of bounds or a read of the
    // temporary file fails (never stale data).
    int get(std::uint32_t index, std::uint32_t count, SynchEntry* out);
    // Flushes and serves entries from the file from now on. Does nothing when already reading or
    // when the array is not open. 0 when the flush failed: the entries that did not reach the
    // file can no longer be read (get fails for them).
    int switchToReading();
    // Closes this array and takes over everything of `other`, which is left closed and empty.
    void takeOver(SynchArray& other);
    // Appends the entries to the end of dataFile as 8-byte pairs, leaving out the first entry
    // whose samples reach beyond totalSamples and all after it. On a failed write the data file
    // is cut back to where it ended. Reports the number of pairs written, and (each, optional)
    // every entry that goes in, in order.
    int writeSection(OsFile& dataFile, std::uint32_t totalSamples, std::uint32_t sampleSize,
                     std::uint32_t* written,
                     const std::function<void(const SynchEntry&)>& each = nullptr);

  private:
    int flush();
    int loadWindow(std::uint32_t index);
};

struct SynchSectionEntry {
    std::int32_t start = 0;
    std::int32_t length = 0;
};

// Walks the synch section of a data file through a 100-entry buffer while the file is opened.
struct SynchSectionReader {
    OsFile* dataFile = nullptr;  // borrowed
    std::int64_t sectionPosition = 0;
    std::uint32_t entryCount = 0;
    std::unique_ptr<unsigned char[]> buffer;
    std::uint32_t windowStart = 0;
    std::uint32_t windowCount = 0;

    // 0 when the buffer cannot be had (callers report 1008).
    int open(OsFile& file, std::int64_t position, std::uint32_t count);
    // Nothing when the index is out of range or its window cannot be read (callers report 1010).
    std::optional<SynchSectionEntry> entry(std::uint32_t index);
    void close();
};
