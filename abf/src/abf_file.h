#pragma once
// AbfFile: the state of one open file, and the process-wide table of 64 file numbers.

#include <cstdint>
#include <span>
#include <vector>

#include "abf/abf.h"
#include "os_file.h"
#include "spool.h"
#include "synch_array.h"
#include "voice_tags.h"

enum FileMode : std::uint32_t {
    FileModeHeaderOnly = 1,
    FileModeReading = 2,
    FileModeWriting = 4,
};

// Members are destroyed in reverse order: channel buffer, waveform stores, voice tags, deltas,
// tags, synch array (temporary files go with them), and the data file last.
struct AbfFile {
    OsFile file;
    SynchArray synch;
    SpooledArray tags;    // 64-byte tag records, 10 in memory
    SpooledArray deltas;  // 12-byte parameter-change records
    VoiceTagList voiceTags;
    WaveformStore waveformStores[2];
    std::uint32_t mode = 0;  // FileMode bits
    AbfErrorCode lastError = 0;
    std::uint32_t sweepCount = 0;
    std::uint32_t sampleCount = 0;
    std::vector<unsigned char> channelBuffer;  // empty: none
    std::int32_t bufferedSweep = -1;
    std::uint32_t bufferedSamples = 0;
    std::uint32_t lastSweepSamples = 0;
    // The sweep the data section ends inside, in a mode whose sweeps all have samplesPerSweep;
    // 0 when every sweep is whole.
    std::uint32_t incompleteSweep = 0;
    std::uint32_t sweepsOverlap = 0;
    // Opened for reading: the file's size when last asked (-1: not yet). Asking the system for
    // every sweep's length made it four calls a sweep.
    std::int64_t sizeSeen = -1;
    // Being written: the sweeps a reader will find in the file as last committed.
    std::uint32_t readableSweeps = 0;
    // The sweep-start interval last worked out for a 2048-byte header, and that header's bytes
    // (empty: none): abfSweepStart is asked once a sweep, and each answer promotes the header.
    std::vector<unsigned char> intervalRecord;
    double interval = 0;
    char path[kMaxPath] = {};
};

// Stores code through error when not null; returns 0, so a failure path reads
// `return failWith(error, kAbfDiskFull);`.
int failWith(AbfErrorCode* error, AbfErrorCode code);

// Takes the lowest free file number for a new AbfFile. Fails with 1003 when all 64 are taken and
// 1008 when the object cannot be allocated; the outputs are then not written.
int allocateFile(AbfFile** file, int* number, AbfErrorCode* error);
// Destroys the file of that number, if any. Never fails.
void releaseFile(int number);
// The open file of that number; fails with 1002 for any other number.
int lookupFile(int number, AbfFile** file, AbfErrorCode* error);

// The codes of the message table, in its order.
std::span<const AbfErrorCode> messageCodes();

// Copies the text of `code` (at most capacity - 1 characters, terminated) and returns the number
// of characters copied; 0 without writing when the table has no such code.
std::uint32_t messageFor(AbfErrorCode code, char* destination, std::uint32_t capacity);

// Opens the data file of `file`: for reading (read-only) or for writing (created or emptied),
// and creates its temporary stores (the synch array; for writing also tags, deltas and the two
// waveform stores). On failure sets lastError to 1025 (no descriptors left), 1004 (cannot open)
// or 1023 (a store could not be created) and returns 0.
int openDataFile(AbfFile& file, const char* path, bool forReading);
// Writes at the current position. A failed write is undone (the file is cut back to where the
// write began), lastError becomes 1015 and 0 is returned.
int writeOrUndo(AbfFile& file, const void* buffer, std::size_t byteCount);
// Pads the file with zero bytes to a whole number of 512-byte blocks and reports the block of
// the (new) end. 0 only when the padding write failed (lastError 1015).
int padToBlock(AbfFile& file, std::uint32_t* blockOut);
