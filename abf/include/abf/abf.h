#pragma once
// The ABF data-file library.
//
// Open files are known to callers only by their file number (0..63; -1 for none). Every entry
// point that can fail returns 1 on success and 0 on failure, and takes an optional
// `AbfErrorCode*` last: on failure the code is stored there (when not null), on success nothing
// is stored. `abfErrorText` turns a code into its message.

#include <cstdint>

#include "abf/header.h"
#include "abf/tag.h"

// ---------------------------------------------------------------------------------------------
// Error codes

using AbfErrorCode = std::int32_t;

// File-level errors: their messages may name the file.
constexpr AbfErrorCode kAbfUnknownFileType = 1001;
constexpr AbfErrorCode kAbfBadFileIndex = 1002;
constexpr AbfErrorCode kAbfTooManyFiles = 1003;
constexpr AbfErrorCode kAbfCannotOpenFile = 1004;
constexpr AbfErrorCode kAbfInvalidParameters = 1005;
constexpr AbfErrorCode kAbfReadError = 1006;
constexpr AbfErrorCode kAbfOutOfMemory = 1008;
constexpr AbfErrorCode kAbfSynchReadError = 1009;
constexpr AbfErrorCode kAbfCorruptSynch = 1010;
constexpr AbfErrorCode kAbfSweepOutOfRange = 1011;
constexpr AbfErrorCode kAbfInvalidChannel = 1012;
constexpr AbfErrorCode kAbfInvalidSweepSize = 1013;
constexpr AbfErrorCode kAbfReadOnly = 1014;
constexpr AbfErrorCode kAbfDiskFull = 1015;
constexpr AbfErrorCode kAbfNoTags = 1016;
constexpr AbfErrorCode kAbfTagReadError = 1017;
constexpr AbfErrorCode kAbfNoSynchArray = 1018;
constexpr AbfErrorCode kAbfStimulusReadError = 1019;
constexpr AbfErrorCode kAbfNoWaveform = 1020;
constexpr AbfErrorCode kAbfBadWaveform = 1021;
constexpr AbfErrorCode kAbfBadMathChannel = 1022;
constexpr AbfErrorCode kAbfTempFileFailed = 1023;
constexpr AbfErrorCode kAbfNoFileHandles = 1025;
constexpr AbfErrorCode kAbfNoScopeConfig = 1026;
constexpr AbfErrorCode kAbfScopeReadError = 1027;
constexpr AbfErrorCode kAbfBadCrc = 1028;
constexpr AbfErrorCode kAbfNoCompression = 1029;
constexpr AbfErrorCode kAbfDeltaReadError = 1030;
constexpr AbfErrorCode kAbfNoDeltas = 1031;
constexpr AbfErrorCode kAbfUnknownDeltaParameter = 1032;
constexpr AbfErrorCode kAbfWriteOnly = 1033;
constexpr AbfErrorCode kAbfNoStatisticsConfig = 1034;
constexpr AbfErrorCode kAbfStatisticsReadError = 1035;
constexpr AbfErrorCode kAbfRawDataReadOnly = 1036;
constexpr AbfErrorCode kAbfMathChannelReadOnly = 1037;

// Header errors: their messages never name a file.
constexpr AbfErrorCode kAbfHeaderReadError = 2001;
constexpr AbfErrorCode kAbfHeaderWriteError = 2002;
constexpr AbfErrorCode kAbfNotAbfFile = 2003;
constexpr AbfErrorCode kAbfUnrecognisedFile = 2004;
constexpr AbfErrorCode kAbfChannelNotSampled = 2005;
constexpr AbfErrorCode kAbfEpochNotPresent = 2006;
constexpr AbfErrorCode kAbfNoWaveformDefined = 2007;
constexpr AbfErrorCode kAbfWaveformFromFile = 2008;
constexpr AbfErrorCode kAbfHeaderOutOfMemory = 2009;
constexpr AbfErrorCode kAbfBadSampleInterval = 2010;
constexpr AbfErrorCode kAbfBadSecondSampleInterval = 2011;
constexpr AbfErrorCode kAbfIntervalsNotMultiples = 2012;
// The user-list family.
constexpr AbfErrorCode kAbfListTrainsDisabled = 2013;
constexpr AbfErrorCode kAbfListTrainTooLong = 2014;
constexpr AbfErrorCode kAbfListTrainPulses = 2015;
constexpr AbfErrorCode kAbfListTrainBaselineDuration = 2016;
constexpr AbfErrorCode kAbfListTrainBaselineLevel = 2017;
constexpr AbfErrorCode kAbfListTrainPostDuration = 2018;
constexpr AbfErrorCode kAbfListTrainPostLevel = 2019;
constexpr AbfErrorCode kAbfListStartToStartTooShort = 2020;
constexpr AbfErrorCode kAbfListInactiveHolding = 2021;
constexpr AbfErrorCode kAbfListBadCharacters = 2022;
constexpr AbfErrorCode kAbfListDigitalDisabled = 2023;
constexpr AbfErrorCode kAbfListDigitalHolding = 2024;
constexpr AbfErrorCode kAbfListLeakDisabled = 2025;
constexpr AbfErrorCode kAbfListLeakSubSweeps = 2026;
constexpr AbfErrorCode kAbfListEpochDisabled = 2027;
constexpr AbfErrorCode kAbfListWaveformTooLong = 2028;
constexpr AbfErrorCode kAbfListInitialLevel = 2029;
constexpr AbfErrorCode kAbfListDigitalPattern = 2030;
constexpr AbfErrorCode kAbfListTrainStepDuration = 2031;
constexpr AbfErrorCode kAbfListTrainStepLevel = 2032;
constexpr AbfErrorCode kAbfListBadBinaryCharacters = 2033;

// Other texts kept in the message table; not errors.
constexpr AbfErrorCode kAbfTextTagTitleWithSweep = 1;
constexpr AbfErrorCode kAbfTextTagTitle = 2;
constexpr AbfErrorCode kAbfTextNone = 3;
constexpr AbfErrorCode kAbfTextNoMessage = 4;  // the fallback message, "%d" = the code
constexpr AbfErrorCode kAbfTextMath = 5;
constexpr AbfErrorCode kAbfTextOutOfDate = 6;

constexpr int kMaxOpenFiles = 64;

// ---------------------------------------------------------------------------------------------
// File numbers and messages

// Closes an open file and frees its number. Nothing is flushed: a file opened for writing must be
// committed first. Fails with 1002 for a number that is not open.
int abfCloseFile(int fileNumber, AbfErrorCode* error = nullptr);

// Writes the message of `code` into `buffer` (at most bufferLength - 1 characters, terminated),
// with `fileName` in place of "%s" in file-level messages. Returns 1 when the table has a message
// for the code; otherwise writes the fallback message (code 4 with the code in it) and returns 0.
// A bufferLength below 2 writes nothing and returns 0.
int abfErrorText(AbfErrorCode code, const char* fileName, char* buffer, std::uint32_t bufferLength);

// ---------------------------------------------------------------------------------------------
// Reading

// Flags of abfOpenForReading; other bits are ignored.
enum ReadFlags : std::uint32_t {
    HeaderOnlyRead = 1,  // read the header only; the number stays open for abfCloseFile
    KeepOverlap = 2,     // keep overlapping fixed-length event sweeps at full length
};

// Pseudo-sweeps of continuous and variable-length files: the longest length that may be asked
// for, and the request for one sweep holding the whole recording.
constexpr std::uint32_t kMaxSweepSamples = 103224;
constexpr std::uint32_t kWholeRecording = 0xFFFFFFFFu;

// Opens a data file (ABF, or one of the two older layouts) for reading, and builds its sweep
// table. `header` receives the file's header. `maxSamples` (optional) asks, for continuous and
// variable-length files only, for pseudo-sweeps of that many samples per channel (0: 8192 /
// channelCount; kWholeRecording: as long as possible; at most kMaxSweepSamples otherwise), and
// receives samplesPerSweep / channelCount. `sweepCount` (optional) receives the number of
// sweeps. After a failure that took a file number, `*fileNumber` is -1.
int abfOpenForReading(const char* path, int* fileNumber, std::uint32_t flags, AbfHeader* header,
                      std::uint32_t* maxSamples, std::uint32_t* sweepCount,
                      AbfErrorCode* error = nullptr);

// Reads all channels of sweep `sweep` (1..sweepCount) as stored into `buffer`, which holds
// samplesPerSweep samples of sampleSize bytes; a shorter sweep is followed by zero bytes.
// `sampleCount` (optional) receives the sweep's length, all channels counted.
int abfReadSweep(int fileNumber, const AbfHeader* header, std::uint32_t sweep, void* buffer,
                 std::uint32_t* sampleCount, AbfErrorCode* error = nullptr);

// Reads the samples of one physical input channel of a sweep into `buffer` (room for
// samplesPerSweep / channelCount samples). `sampleCount` (optional) receives the samples per
// channel. The last sweep read stays buffered, so reading every channel of a sweep reads the
// disk once.
int abfReadChannel(int fileNumber, const AbfHeader* header, int channel, std::uint32_t sweep,
                   void* buffer, std::uint32_t* sampleCount, AbfErrorCode* error = nullptr);

// The start of a sweep in synch-time units.
int abfSweepStart(int fileNumber, const AbfHeader* header, std::uint32_t sweep,
                  std::uint32_t* start, AbfErrorCode* error = nullptr);
// The starts of sweeps[0 .. count-1] into starts[0 .. count-1], each as abfSweepStart gives it,
// the file's timing worked out once. At the first sweep that fails, its code; the starts before
// it are filled in.
int abfSweepStarts(int fileNumber, const AbfHeader* header, const std::uint32_t* sweeps,
                   std::uint32_t count, std::uint32_t* starts, AbfErrorCode* error = nullptr);

// The length of a sweep (all channels counted) as abfReadSweep reports it, and with the same
// errors, without reading its samples.
int abfSweepLength(int fileNumber, const AbfHeader* header, std::uint32_t sweep,
                   std::uint32_t* length, AbfErrorCode* error = nullptr);

// The sweep a recording of whole sweeps ends inside: an episodic file whose samples stop short
// of its last sweep (cut off, or its acquisition stopped), or 0 when every sweep is whole. That
// sweep still reads, with the samples the file holds.
int abfIncompleteSweep(int fileNumber, std::uint32_t* sweep, AbfErrorCode* error = nullptr);

// Milliseconds spanned by `count` synch-time units, and the reverse, rounded half away from zero.
double abfSynchUnitsToTime(const AbfHeader* header, std::uint32_t count);
std::int32_t abfTimeToSynchUnits(const AbfHeader* header, double milliseconds);

// ---------------------------------------------------------------------------------------------
// Writing files and tags

enum WriteFlags : std::uint32_t {
    NoSweeps = 1,  // header only: appending sweeps or tags fails with 1014
    // Appended sweeps are gathered and written in large pieces. Each still counts as one write,
    // whole or not at all; a failure to write them shows at a later append, at commit, or (as
    // far as they fit) when the file is closed without commit.
    BufferedWrites = 2,
};

enum AppendFlags : std::uint32_t {
    ContinuePrevious = 2,  // add the samples to the last sweep instead of starting a new one
};

// Creates (or empties) the file at `path` and writes a provisional header: a copy of `header`
// with the data section at block 12 and every count and other section reset to 0; `header`
// receives that copy. On a failure after a file number was taken, *fileNumber is -1.
int abfOpenForWriting(const char* path, int* fileNumber, std::uint32_t flags, AbfHeader* header,
                      AbfErrorCode* error = nullptr);
// Appends `sampleCount` multiplexed samples (all channels counted) as a sweep starting at `start`
// (synch-time units). Updates `acquiredSamples` and `sweepTotal` of `header`. A failed write
// leaves the file and the counts as they were.
int abfAppendSweep(int fileNumber, AbfHeader* header, std::uint32_t flags, const void* buffer,
                   std::uint32_t start, std::uint32_t sampleCount, AbfErrorCode* error = nullptr);
// Appends sweeps firstSweep .. firstSweep+count-1 of `sourceNumber`, a file opened for reading
// with samples of the same size, each as abfAppendSweep would append what abfReadSweep reads of
// it (its stored samples, its own length), starting at starts[k]. The samples go from file to file
// without passing through the caller. Stops at the first sweep that cannot be read (the code
// abfReadSweep gives) or appended (1015, 1008), with the sweeps before it appended;
// `appended` (optional) receives how many were. 1015 and 1008 concern the file being written,
// every other code the source.
int abfAppendSweepsFrom(int fileNumber, AbfHeader* header, int sourceNumber,
                        const AbfHeader* sourceHeader, std::uint32_t firstSweep,
                        std::uint32_t count, const std::uint32_t* starts,
                        std::uint32_t* appended = nullptr, AbfErrorCode* error = nullptr);
// Appends the synch and tag sections and writes the final header, which `header` receives. A
// failure leaves the samples as they were and no partial section behind.
int abfCommitHeader(int fileNumber, AbfHeader* header, AbfErrorCode* error = nullptr);

// Adds a tag to a file being written; `tagTotal` of `header` becomes the number of tags added.
int abfAddTag(int fileNumber, AbfHeader* header, const AbfTag* tag, AbfErrorCode* error = nullptr);
// Copies tags first .. first+count-1 (numbered from 0) into `buffer`: from the tags added to a
// file being written, else from the tag section of the file as `header` describes it.
int abfReadTags(int fileNumber, const AbfHeader* header, std::uint32_t first, AbfTag* buffer,
                std::uint32_t count, AbfErrorCode* error = nullptr);
