#pragma once
// The run every combine method shares: output name, sources opened for reading, one output
// opened for writing, sample buffers, sweeps appended, annotation, the sources' tags copied,
// the header committed. Every helper reports its own failure to the run's host as a message
// value (the library's message naming the whole source for reads and the output for writes)
// and returns 0, so a method reads `if (!step) return kMethodStopped;`.
//
// Whatever a run holds is released when it goes out of scope, finished or not, so a later run
// finds its file numbers free. An output is whole or absent: it is written under a name of its
// own beside its final name and takes that name only once committed; a run that stops on the way
// removes it, and a file that had the final name stays as it was. Sources are only ever opened
// for reading.

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "abf/abf.h"
#include "abf/reader.h"
#include "abf/writer.h"
#include "combine/run_session.h"
#include "combine/source_file.h"
#include "whole_sweeps.h"

// What a method returns.
inline constexpr int kMethodWritten = 1;   // the output was written
inline constexpr int kMethodStopped = 0;   // name abandoned, or a file operation failed
inline constexpr int kMethodRefused = -1;  // a check refused the sources

inline constexpr char kDifferentSweepCounts[] = "Different numbers of sweeps";
inline constexpr char kDifferentSweepSizes[] = "Different numbers of samples per sweep";
inline constexpr char kDifferentFormats[] = "Data format does not match.";
inline constexpr char kNoSweepsSelected[] = "No sweeps selected.";
inline constexpr char kStartsMustIncrease[] =
    "Sweep start times must increase in an event-mode output.";

std::vector<std::string> pathsOf(std::span<const PlannedSource> records);
std::vector<SourceFile> factsOf(std::span<const PlannedSource> records);

class MethodOutput;

// One source opened for reading for the length of a run.
struct OpenSource {
    const SourceFile* record = nullptr;
    const std::vector<std::uint32_t>* listed = nullptr;  // the sweeps its plan lists
    RunSession* run = nullptr;                           // where its failures are reported
    AbfReader file;
    WholeSweeps whole;  // the sweeps its lists and every-sweep runs may name

    const char* path() const { return record->path.c_str(); }
    const AbfHeader& header() const { return file.header(); }
    std::uint32_t samplesPerChannel() const { return file.samplesPerChannel(); }  // as opened
    // Samples of one sweep, all channels: the buffer size every read of this file needs.
    std::size_t sweepCapacity() const;
    std::size_t sampleBytes() const { return header().dataFormat == 0 ? 2 : 4; }
};

// Opens the source as the methods do (default pseudo-sweep length) and says once when it ends
// inside a sweep. 0 after reporting.
int openSource(RunSession& run, const PlannedSource& record, OpenSource& source);
// Every source in order; stops at the first that cannot be opened.
int openSources(RunSession& run, std::span<const PlannedSource> records,
                std::vector<OpenSource>& sources);

// Sweep numbers, from 1, held by the plan or the method for the length of a run.
using SweepList = std::span<const std::uint32_t>;

// The sweeps the plan lists for the source; none when one lies beyond its whole sweeps as opened
// now, as for a list that names a sweep the file does not have.
SweepList selectedSweeps(const OpenSource& source);

// The checks before an output is made, and before the question whether to overwrite one; each
// shows its message and returns false on refusal. A count mismatch names the files and counts.
bool sameSweepCounts(RunSession& run, std::span<const OpenSource> sources,
                     std::span<const SweepList> lists);
// Equal samples per sweep, and (as the selection already made sure) one sample type, so that
// one buffer size serves every source. A size mismatch names the files and sizes.
bool sameSweepSizes(RunSession& run, std::span<const OpenSource> sources);
// Every source recorded as the first (channels, sample interval, units), so that the first
// one's header describes the samples of all.
bool shareOneHeader(RunSession& run, std::span<const OpenSource> sources);
// The samples (all channels) the listed sweeps hold, as their reads report them, without reading
// them. 0 after reporting.
int heldSamples(OpenSource& source, std::span<const std::uint32_t> sweeps, std::uint64_t& held);
// Whether the reader finds a recording in a committed header (samples, and at least one whole
// scan where it reads pseudo-sweeps).
bool holdsARecording(const AbfHeader& header);
// Whether an output of this header holding samples (all channels) is a recording; otherwise the
// library's 1005 names the first source whose listed sweeps hold none (held: per source), or the
// first source.
bool outputHoldsARecording(RunSession& run, const AbfHeader& header, std::uint64_t samples,
                           std::span<const OpenSource> sources,
                           std::span<const std::uint64_t> held);
// An output without sweeps holds no samples, and such a file cannot be opened again.
bool anySweepSelected(RunSession& run, std::size_t count);
// The sweep starts an output with this header would store, in order. In the event modes (2 and
// 4) the file can only be opened again when they are not negative and strictly increase.
bool startsReadable(RunSession& run, const AbfHeader& header,
                    std::span<const std::uint32_t> starts);

// Reads sweep s (all channels) into buffer; n receives the samples read. 0 after reporting.
int readSweep(OpenSource& source, std::uint32_t sweep, void* buffer, std::uint32_t& n);
// Sweeps first .. first + count - 1 into buffer, sweep k of the run at k × samplesPerSweep, as
// readSweep reads each; lengths receives their lengths. 0 after reporting as readSweep does.
int readSweepRun(OpenSource& source, std::uint32_t first, std::uint32_t count, void* buffer,
                 std::uint32_t* lengths);

// What one run read holds at most: a source's run and the output's gathered writes stay in the
// processor's second-level cache.
inline constexpr std::size_t kSweepRunBytes = std::size_t{128} << 10;

// The listed sweeps of a source, asked for in list order: consecutive sweep numbers are read a
// run at a time straight into one buffer, so short sweeps cost one read per run instead of one
// read and one copy each. A sweep's samples may be changed in place until the next one is asked.
class SweepRuns {
  public:
    // 0 after reporting out of memory with the output's name.
    int start(OpenSource& source, SweepList list, MethodOutput& output);
    // The samples of list[k], k beyond the last asked; n receives its length. Null after
    // reporting a failed read.
    template <typename Sample>
    Sample* next(std::size_t k, std::uint32_t& n) {
        return static_cast<Sample*>(nextBytes(k, n));
    }

  private:
    void* nextBytes(std::size_t k, std::uint32_t& n);

    OpenSource* source_ = nullptr;
    SweepList list_;
    std::vector<unsigned char> buffer_;
    std::vector<std::uint32_t> lengths_;
    std::size_t slotBytes_ = 0;
    std::size_t perRun_ = 1;
    std::size_t runStart_ = 0;  // the list position of the run held
    std::size_t runEnd_ = 0;
};

// Reads one physical channel of sweep s; n receives the samples per channel read.
int readChannel(OpenSource& source, int channel, std::uint32_t sweep, void* buffer,
                std::uint32_t& n);
// Tag `index` (from 0) of the source. 0 after reporting.
int readTag(OpenSource& source, std::int32_t index, AbfTag& tag);
// The starts of the listed sweeps in synch-time units. 0 after reporting (a read of the synch
// section failed: a start taken as 0 would be written, or refused as out of order, in its place).
int sweepStarts(OpenSource& source, std::span<const std::uint32_t> sweeps,
                std::vector<std::uint32_t>& starts);
// The same into starts[0 .. sweeps.size()).
int sweepStarts(OpenSource& source, std::span<const std::uint32_t> sweeps,
                std::span<std::uint32_t> starts);

// The method's output: its name, its file number and its header.
class MethodOutput {
  public:
    explicit MethodOutput(RunSession& run) : run_(run) {}
    MethodOutput(const MethodOutput&) = delete;
    MethodOutput& operator=(const MethodOutput&) = delete;

    // Forms the output name from the source path and asks before overwriting. 0 when the user
    // gave the name up, or when it would be one of the run's sources (after a message).
    bool chooseName(const std::string& sourcePath, std::string_view suffix,
                    const std::vector<std::string>& sourcePaths);

    // Creates the file with the given header (a copy of a source's). 0 after reporting.
    int create(const AbfHeader& header);
    // Appends n samples as a sweep starting at start; the first start is remembered.
    int append(const void* samples, std::uint32_t start, std::uint32_t n);
    // Appends the source's sweeps firstSweep, firstSweep + 1, ... as they are stored, one for each
    // start, copied from file to file: the same output as reading and appending each.
    int appendFrom(OpenSource& source, std::uint32_t firstSweep,
                   std::span<const std::uint32_t> starts);
    // The comment and the comment tags naming the sources, at the first sweep's start.
    void annotate(const std::string& sourceNames);
    // Every tag of the source; with times, tag t at times[t]. 0 after reporting.
    int copyTags(OpenSource& source, std::span<const std::int32_t> times = {});
    // Writes the sections and the final header, closes the file and gives it its name (replacing
    // a file of that name). 0 after reporting.
    int commit();

    const std::string& name() const { return name_; }
    RunSession& run() const { return run_; }
    AbfHeader& header() { return file_.header(); }
    std::uint32_t firstStart() const { return firstStart_; }

    // Allocates count values, reporting 1008 with the output name when memory runs out.
    template <typename T>
    bool allocate(std::vector<T>& buffer, std::size_t count) {
        try {
            buffer.assign(count, T{});
            return true;
        } catch (const std::bad_alloc&) {
            reportOutOfMemory();
            return false;
        }
    }

  private:
    void reportOutOfMemory() const;
    // Reports a failed write of the output with the system's reason. Returns 0.
    int failWrite(AbfErrorCode code);

    RunSession& run_;
    std::string source_;  // the source the name was formed from
    std::string name_;
    AbfWriter file_;  // written whole or absent: it takes name_ at commit
    std::uint32_t firstStart_ = 0;
    bool started_ = false;
};

// Where a sweep start or tag time lands once shifted by the time between two recordings.
enum ShiftedTime {
    ShiftedFits,
    ShiftedBeforeStart,  // below zero: it would read back as a time long after the output's end
    ShiftedTooLate,      // beyond the 32 bits of its field, or onto the "no start recorded" value
};
// Sweep starts are unsigned 32-bit times, with all ones meaning that no start was recorded.
inline constexpr std::int64_t kNoStartRecorded = UINT32_MAX;
inline ShiftedTime shiftedSweepStart(std::int64_t value) {
    return value < 0                   ? ShiftedBeforeStart
           : value >= kNoStartRecorded ? ShiftedTooLate
                                       : ShiftedFits;
}
// Tag times are signed 32-bit times.
inline ShiftedTime shiftedTagTime(std::int64_t value) {
    return value < 0 ? ShiftedBeforeStart : value > INT32_MAX ? ShiftedTooLate : ShiftedFits;
}
// Refuses a source whose times cannot be shifted: too far from the first recording for 32 bits,
// or (ShiftedBeforeStart) recorded before it. Returns 0.
int reportShiftRefused(RunSession& run, ShiftedTime why, const char* path, const char* firstPath);
