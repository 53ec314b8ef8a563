/*
 * Shared steps for building one output recording from opened sources. openSource ties a plan
 * entry, a reader and the run together in an OpenSource, and the checks then work from its header,
 * its whole sweeps and its list. Samples go from a source through readSweep, readChannel or
 * SweepRuns into a buffer and on to MethodOutput::append, or straight from file to file with
 * appendFrom. An output goes through chooseName, create, the appends, annotate, copyTags and
 * commit in that order, since create needs the name and annotate needs the first start. Failures
 * are reported through the RunSession, and the zero or false result tells the caller to stop.
 */
#include "method_run.h"

#include <algorithm>
#include <utility>

#include "abf/output_file.h"
#include "abf/path_parts.h"
#include "annotation.h"
#include "combine/plan.h"
#include "header_match.h"
#include "naming.h"

namespace {

// Open flags and append flags the methods use: none.
constexpr std::uint32_t kPlainOpen = 0;
constexpr std::uint32_t kNewSweep = 0;
// Requested pseudo-sweep length: the library's default.
constexpr std::uint32_t kDefaultSweepLength = 0;

std::string fileName(const std::string& path) { return path.substr(fileNameOffset(path)); }

}  // namespace

// A continuous recording, or a variable-length event recording in an ABF file, needs one whole
// scan; other modes need just one sample. With 4 channels and 3 acquired samples, a continuous
// header gives false and an episodic one gives true.
bool holdsARecording(const AbfHeader& h) {
    if (h.acquiredSamples <= 0) return false;
    const bool pseudoSweeps = h.operationMode == ModeContinuous ||
                              (h.operationMode == ModeVariableEvents && h.fileType == FileTypeAbf);
    return !pseudoSweeps || h.acquiredSamples >= h.channelCount;
}

std::vector<std::string> pathsOf(std::span<const PlannedSource> records) {
    std::vector<std::string> paths;
    for (const PlannedSource& record : records) paths.push_back(record.file.path);
    return paths;
}

std::vector<SourceFile> factsOf(std::span<const PlannedSource> records) {
    std::vector<SourceFile> facts;
    for (const PlannedSource& record : records) facts.push_back(record.file);
    return facts;
}

std::size_t OpenSource::sweepCapacity() const {
    // The open reports whole scans; a sweep that is not a whole number of scans is still read
    // whole, so the buffer holds the larger of the two.
    std::size_t scans = std::size_t{samplesPerChannel()} *
                        static_cast<std::size_t>(std::max<std::int16_t>(header().channelCount, 0));
    // With 2 channels, 500 samples per channel and a samplesPerSweep of 1001, scans is 1000 and
    // the result is 1001. The clamps to 0 matter because a negative header value cast to size_t
    // would become an enormous size.
    return std::max(scans,
                    static_cast<std::size_t>(std::max<std::int32_t>(header().samplesPerSweep, 0)));
}

// The OpenSource keeps pointers into the plan entry and to the run, so both must outlive it. They
// are set before the file is opened, and later read failures are reported through them.
int openSource(RunSession& run, const PlannedSource& record, OpenSource& source) {
    const std::string& path = record.file.path;
    source.record = &record.file;
    source.listed = &record.sweeps;
    source.run = &run;
    source.file = AbfReader(path, kPlainOpen, kDefaultSweepLength);
    if (!source.file.isOpen()) return run.failWith(source.file.error(), path);
    source.whole = wholeSweeps(source.file.number(), source.header());
    if (source.whole.cutSweep != 0) run.warn(cutShortText(path, source.whole));
    return 1;
}

int openSources(RunSession& run, std::span<const PlannedSource> records,
                std::vector<OpenSource>& sources) {
    // The vector is built at its full size and each element is filled in place, so sources[i]
    // always matches records[i]. After a failure the elements behind the failed one still have
    // null pointers and must not be used.
    sources = std::vector<OpenSource>(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!openSource(run, records[i], sources[i])) return 0;
    return 1;
}

// All or nothing: with 5 whole sweeps, a list of 1 and 6 gives an empty list rather than just
// sweep 1. Sweep 0 is rejected too, as numbers start at 1. The result is a view of the plan's own
// list, not a copy.
SweepList selectedSweeps(const OpenSource& source) {
    const std::vector<std::uint32_t>& listed = *source.listed;
    const bool held = std::all_of(listed.begin(), listed.end(), [&](std::uint32_t sweep) {
        return sweep >= 1 && sweep <= source.whole.count;
    });
    return held ? SweepList(listed) : SweepList();
}

bool sameSweepCounts(RunSession& run, std::span<const OpenSource> sources,
                     std::span<const SweepList> lists) {
    auto said = [&](std::size_t i) {
        const std::string& path = sources[i].record->path;
        return path.substr(fileNameOffset(path)) + " has " + std::to_string(lists[i].size());
    };
    // lists[i] belongs to sources[i]. Each list is compared with the first, so the message names
    // the first source and the earliest one that differs; with no list or a single one there is
    // nothing to compare and the check passes.
    for (std::size_t i = 1; i < lists.size(); ++i) {
        if (lists[i].size() != lists.front().size()) {
            run.fail(std::string(kDifferentSweepCounts) + ": " + said(0) + ", " + said(i) + ".");
            return false;
        }
    }
    return true;
}

bool sameSweepSizes(RunSession& run, std::span<const OpenSource> sources) {
    // Needs at least one source, as front() on an empty span is undefined.
    const AbfHeader& first = sources.front().header();
    auto said = [](const OpenSource& source) {
        return fileName(source.record->path) + " has " +
               std::to_string(source.header().samplesPerSweep);
    };
    for (const OpenSource& source : sources) {
        if (source.header().samplesPerSweep != first.samplesPerSweep) {
            run.fail(std::string(kDifferentSweepSizes) + ": " + said(sources.front()) + ", " +
                     said(source) + ".");
            return false;
        }
    }
    for (const OpenSource& source : sources) {
        // Only zero against nonzero counts, the same split sampleBytes makes between 2 and 4 bytes
        // per sample. This loop runs after all sizes have been compared, so a size difference is
        // reported ahead of a format difference.
        if ((source.header().dataFormat == 0) != (first.dataFormat == 0)) {
            run.fail(kDifferentFormats);
            return false;
        }
    }
    return true;
}

bool shareOneHeader(RunSession& run, std::span<const OpenSource> sources) {
    const OpenSource& first = sources.front();
    // The first source is the reference for all the others. There must be one, because subspan(1)
    // of an empty span is undefined; a single source passes with no comparison.
    for (const OpenSource& source : sources.subspan(1)) {
        std::string said = headerMismatch(first.header(), first.record->path, source.header(),
                                          source.record->path);
        if (!said.empty()) {
            run.fail(said);
            return false;
        }
    }
    return true;
}

// The sum is 64 bits wide because many sweeps together can pass what a 32-bit count holds. A sweep
// listed twice is counted twice. After a failure, held has only the total up to the failing sweep.
int heldSamples(OpenSource& source, std::span<const std::uint32_t> sweeps, std::uint64_t& held) {
    held = 0;
    for (std::uint32_t sweep : sweeps) {
        std::uint32_t length = 0;
        AbfErrorCode code = 0;
        if (!abfSweepLength(source.file.number(), &source.header(), sweep, &length, &code))
            return source.run->failWith(code, source.record->path,
                                        abfSystemReason(source.file.number()));
        held += length;
    }
    return 1;
}

bool outputHoldsARecording(RunSession& run, const AbfHeader& header, std::uint64_t samples,
                           std::span<const OpenSource> sources,
                           std::span<const std::uint64_t> held) {
    AbfHeader output = header;
    // The header field is a signed 32-bit count, so the total is capped before the cast. Without
    // the cap, 3000000000 samples would turn negative and holdsARecording would take a large
    // output for an empty one.
    output.acquiredSamples = static_cast<std::int32_t>(std::min<std::uint64_t>(samples, INT32_MAX));
    if (holdsARecording(output)) return true;
    // Index 0 stands when no source has a zero count, for example when there are samples but fewer
    // than one scan. sources must therefore not be empty.
    std::size_t blamed = 0;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (held[i] == 0) {
            blamed = i;
            break;
        }
    }
    run.failWith(kAbfInvalidParameters, sources[blamed].record->path);
    return false;
}

bool anySweepSelected(RunSession& run, std::size_t count) {
    if (count == 0) run.fail(kNoSweepsSelected);
    return count != 0;
}

bool startsReadable(RunSession& run, const AbfHeader& header,
                    std::span<const std::uint32_t> starts) {
    // The reader asks increasing starts of every mode it reads as sweeps at their own starts:
    // fixed-length events, oscilloscope sweeps, and a mode it does not know.
    if (header.operationMode == ModeEpisodic || header.operationMode == ModeContinuous ||
        header.operationMode == ModeVariableEvents)
        return true;
    // Equal starts are refused as well: 100, 250, 250 fails at the third. The first start has no
    // predecessor and is checked for range only, and an empty list passes.
    for (std::size_t k = 0; k < starts.size(); ++k) {
        // Stored as signed 32-bit times.
        if (starts[k] > static_cast<std::uint32_t>(INT32_MAX) ||
            (k > 0 && starts[k] <= starts[k - 1])) {
            run.fail(kStartsMustIncrease);
            return false;
        }
    }
    return true;
}

int readSweep(OpenSource& source, std::uint32_t sweep, void* buffer, std::uint32_t& n) {
    AbfErrorCode code = 0;
    if (!abfReadSweep(source.file.number(), &source.header(), sweep, buffer, &n, &code))
        return source.run->failWith(code, source.record->path,
                                    abfSystemReason(source.file.number()));
    return 1;
}

int readSweepRun(OpenSource& source, std::uint32_t first, std::uint32_t count, void* buffer,
                 std::uint32_t* lengths) {
    AbfErrorCode code = 0;
    if (!source.file.readSweeps(first, count, buffer, lengths, &code))
        return source.run->failWith(code, source.record->path,
                                    abfSystemReason(source.file.number()));
    return 1;
}

// Only a view of the list and a pointer to the source are kept, so both must stay alive and
// unchanged until the last sweep has been asked for.
int SweepRuns::start(OpenSource& source, SweepList list, MethodOutput& output) {
    source_ = &source;
    list_ = list;
    runStart_ = runEnd_ = 0;
    const auto perSweep =
        static_cast<std::size_t>(std::max<std::int32_t>(source.header().samplesPerSweep, 0));
    // Each sweep of a run gets a slot of this fixed size. At 1000 samples of 2 bytes a slot is
    // 2000 bytes, and 131072 / 2000 gives 65 sweeps per run, or 10 if the list has only 10. A slot
    // of 0 bytes is handled apart to avoid dividing by zero.
    slotBytes_ = perSweep * source.sampleBytes();
    // Long sweeps are read straight into the caller's buffer one at a time anyway.
    perRun_ = slotBytes_ == 0 ? 1 : std::max<std::size_t>(1, kSweepRunBytes / slotBytes_);
    perRun_ = std::min(perRun_, std::max<std::size_t>(list.size(), 1));
    // The second term keeps room for one whole sweep when the slots are too small for it, as when
    // samplesPerSweep is 0 and the slots take no space.
    const std::size_t bytes =
        std::max(perRun_ * slotBytes_, source.sweepCapacity() * source.sampleBytes());
    return output.allocate(buffer_, bytes) && output.allocate(lengths_, perRun_);
}

// Reads only when k is past the run in the buffer. That read overwrites the buffer, so pointers
// from the earlier run then show other samples. Going back to a k before runStart_ would make the
// subtraction below wrap around.
void* SweepRuns::nextBytes(std::size_t k, std::uint32_t& n) {
    if (k >= runEnd_) {
        std::size_t length = 1;
        // For the list 3, 4, 5, 9 with room for 65, k = 0 reads sweeps 3 to 5 in one go and k = 3
        // reads sweep 9 alone. A repeated or descending number ends the run in the same way as a
        // gap.
        while (length < perRun_ && k + length < list_.size() &&
               list_[k + length] == list_[k] + length)
            ++length;
        if (!readSweepRun(*source_, list_[k], static_cast<std::uint32_t>(length), buffer_.data(),
                          lengths_.data()))
            return nullptr;
        // Moved on only after the read succeeded, so these positions never claim sweeps that were
        // not read.
        runStart_ = k;
        runEnd_ = k + length;
    }
    n = lengths_[k - runStart_];
    return buffer_.data() + (k - runStart_) * slotBytes_;
}

int readChannel(OpenSource& source, int channel, std::uint32_t sweep, void* buffer,
                std::uint32_t& n) {
    AbfErrorCode code = 0;
    if (!abfReadChannel(source.file.number(), &source.header(), channel, sweep, buffer, &n, &code))
        return source.run->failWith(code, source.record->path,
                                    abfSystemReason(source.file.number()));
    return 1;
}

int sweepStarts(OpenSource& source, std::span<const std::uint32_t> sweeps,
                std::vector<std::uint32_t>& starts) {
    starts.assign(sweeps.size(), 0);
    // The explicit span selects the overload below; passing the vector itself would call this same
    // function again without end.
    return sweepStarts(source, sweeps, std::span<std::uint32_t>(starts));
}

int sweepStarts(OpenSource& source, std::span<const std::uint32_t> sweeps,
                std::span<std::uint32_t> starts) {
    AbfErrorCode code = 0;
    if (!abfSweepStarts(source.file.number(), &source.header(), sweeps.data(),
                        static_cast<std::uint32_t>(sweeps.size()), starts.data(), &code))
        return source.run->failWith(code, source.record->path,
                                    abfSystemReason(source.file.number()));
    return 1;
}

// Every reason other than ShiftedBeforeStart gets the too-far-apart message, so call this only
// once a shift has been found not to fit.
int reportShiftRefused(RunSession& run, ShiftedTime why, const char* path, const char* firstPath) {
    if (why == ShiftedBeforeStart) {
        return run.fail(std::string("'") + path + "' was recorded before '" + firstPath +
                            "': its times would fall before the start of the output. Select "
                            "the earlier recording first.",
                        path);
    }
    return run.fail(
        std::string("The recordings are too far apart in time to combine '") + path + "'.", path);
}

// An empty name_ is the sign of failure. Only a name the user gave up is also recorded as
// declined, under the path it would have had. The source path is kept for the message commit gives
// when the output holds no recording.
bool MethodOutput::chooseName(const std::string& sourcePath, std::string_view suffix,
                              const std::vector<std::string>& sourcePaths) {
    source_ = sourcePath;
    if (makeOutputName(run_, sourcePath, name_, suffix, sourcePaths) == NameGivenUp)
        run_.declined(outputPathFor(sourcePath, suffix));
    return !name_.empty();
}

int MethodOutput::create(const AbfHeader& header) {
    file_ = AbfWriter(name_, header, BufferedWrites, WriteWholeOrAbsent);
    if (!file_.isOpen()) return run_.failWith(file_.error(), name_, file_.reason());
    return 1;
}

int MethodOutput::append(const void* samples, std::uint32_t start, std::uint32_t n) {
    // A separate flag is needed because 0 is a valid start and cannot mean that nothing has been
    // appended yet.
    if (!started_) {
        firstStart_ = start;
        started_ = true;
    }
    AbfErrorCode code = 0;
    if (!abfAppendSweep(file_.number(), &header(), kNewSweep, samples, start, n, &code))
        return failWrite(code);
    return 1;
}

int MethodOutput::appendFrom(OpenSource& source, std::uint32_t firstSweep,
                             std::span<const std::uint32_t> starts) {
    // Leaves before starts.front(), which is undefined on an empty span.
    if (starts.empty()) return 1;
    if (!started_) {
        firstStart_ = starts.front();
        started_ = true;
    }
    AbfErrorCode code = 0;
    if (!abfAppendSweepsFrom(file_.number(), &header(), source.file.number(), &source.header(),
                             firstSweep, static_cast<std::uint32_t>(starts.size()), starts.data(),
                             nullptr, &code)) {
        // One call both reads and writes, so the error code decides which file is named: a full
        // disk or lack of memory is put down to the output, any other code to the source.
        const bool output = code == kAbfDiskFull || code == kAbfOutOfMemory;
        return output ? run_.failWith(code, name_, abfSystemReason(file_.number()))
                      : run_.failWith(code, source.record->path,
                                      abfSystemReason(source.file.number()));
    }
    return 1;
}

// Call it after the first append: until then firstStart_ is still 0 and the comment tags would be
// placed there.
void MethodOutput::annotate(const std::string& sourceNames) {
    annotateOutput(run_, file_.number(), header(), sourceNames,
                   static_cast<std::int32_t>(firstStart_));
}

int readTag(OpenSource& source, std::int32_t index, AbfTag& tag) {
    tag = AbfTag{};
    AbfErrorCode code = 0;
    if (!abfReadTags(source.file.number(), &source.header(), static_cast<std::uint32_t>(index),
                     &tag, 1, &code))
        return source.run->failWith(code, source.record->path,
                                    abfSystemReason(source.file.number()));
    return 1;
}

int MethodOutput::copyTags(OpenSource& source, std::span<const std::int32_t> times) {
    for (std::int32_t t = 0; t < source.header().tagTotal; ++t) {
        AbfTag tag{};
        if (!readTag(source, t, tag)) return 0;
        // times may be shorter than the tag list: with 2 times and 3 tags, the third keeps the
        // time it has in the source. The default empty span leaves every tag time as it was.
        if (static_cast<std::size_t>(t) < times.size())
            tag.tagTime = times[static_cast<std::size_t>(t)];
        AbfErrorCode code = 0;
        if (!abfAddTag(file_.number(), &header(), &tag, &code)) return failWrite(code);
    }
    return 1;
}

int MethodOutput::commit() {
    AbfErrorCode code = 0;
    if (!file_.commitHeader(&code)) return failWrite(code);
    // Sweeps of no samples (a continuous source whose synch entries are all empty) make a file
    // the reader refuses: it never takes the name, and the source is named as the library names
    // a file it cannot read.
    if (!holdsARecording(header())) return run_.failWith(kAbfInvalidParameters, source_);
    std::string reason;
    if (!file_.finish(&code, &reason)) return run_.failWith(code, name_, reason);
    // Reported only after finish has succeeded, so the run counts no output that failed to take
    // its name.
    run_.wrote(name_, file_.sweepCount());
    return 1;
}

void MethodOutput::reportOutOfMemory() const { run_.failWith(kAbfOutOfMemory, name_); }

// The system's reason is looked up by file number, so this serves failures on an output that has
// been opened; create and finish supply their own reason instead.
int MethodOutput::failWrite(AbfErrorCode code) {
    return run_.failWith(code, name_, abfSystemReason(file_.number()));
}
