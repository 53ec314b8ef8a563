// Reduction to one channel: for each multi-channel episodic source a new file holding physical
// channel 0 of every sweep. The sweep lists play no part.
#include <algorithm>
#include <vector>

#include "combine/methods.h"
#include "method_run.h"

namespace {

constexpr int kKeptChannel = 0;

// The source's header described as one channel of a scan as long as the source's whole scan.
// The channel tables are indexed by physical channel, so naming channel 0 as the one sampled
// gives the output channel 0's name, unit, gains and telegraph.
AbfHeader reducedHeader(const AbfHeader& source) {
    AbfHeader header = source;
    header.samplingSequence[0] = kKeptChannel;
    header.channelCount = 1;
    header.samplesPerSweep = source.samplesPerSweep / source.channelCount;
    header.acquiredSamples = source.acquiredSamples / source.channelCount;
    header.sampleInterval = static_cast<float>(source.channelCount) * source.sampleInterval;
    return header;
}

// A source with its checks passed: what its output is made from.
struct ReducedSource {
    OpenSource source;
    AbfHeader header{};
    std::vector<std::uint32_t> starts;
};

// Opens and checks one source. kMethodWritten when it can be reduced.
int prepareOne(const PlannedSource& planned, RunSession& run, ReducedSource& prepared) {
    const SourceFile& record = planned.file;
    OpenSource& source = prepared.source;
    if (!openSource(run, planned, source)) return kMethodStopped;
    // Less than one scan holds no sample of the kept channel, and an output of no samples is no
    // recording the reader would open.
    if (source.header().acquiredSamples < source.header().channelCount) {
        run.failWith(kAbfInvalidParameters, record.path);
        return kMethodRefused;
    }
    prepared.header = reducedHeader(source.header());
    // Event-mode starts the source's reader tolerated may still be ones its output cannot hold.
    std::vector<std::uint32_t> every;
    for (std::uint32_t s = 1; s <= source.whole.count; ++s) every.push_back(s);
    if (!anySweepSelected(run, every.size())) return kMethodRefused;
    if (!sweepStarts(source, every, prepared.starts)) return kMethodStopped;
    if (!startsReadable(run, prepared.header, prepared.starts)) return kMethodRefused;
    return kMethodWritten;
}

// The position of the kept channel within each scan, -1 when it is not sampled.
int keptPosition(const AbfHeader& header) {
    const int sampled = std::min<int>(header.channelCount, static_cast<int>(kChannelCount));
    for (int p = 0; p < sampled; ++p)
        if (header.samplingSequence[p] == kKeptChannel) return p;
    return -1;
}

// Every channels-th sample from `from` on; the channel count fixed when compiled for the common
// counts, so that the loop becomes shuffles of whole registers.
template <typename Sample, int Channels>
void takeEvery(const Sample* from, Sample* to, std::uint32_t count, int channels) {
    const std::size_t stride = Channels > 0 ? Channels : static_cast<std::size_t>(channels);
    for (std::uint32_t k = 0; k < count; ++k) to[k] = from[k * stride];
}

template <typename Sample>
void takeChannel(const Sample* sweep, int position, int channels, Sample* to, std::uint32_t count) {
    const Sample* from = sweep + position;
    switch (channels) {
        case 2:
            return takeEvery<Sample, 2>(from, to, count, channels);
        case 4:
            return takeEvery<Sample, 4>(from, to, count, channels);
        default:
            return takeEvery<Sample, 0>(from, to, count, channels);
    }
}

// The kept channel of every sweep appended, its whole scans only, the sweeps read a run at a
// time.
template <typename Sample>
int appendKeptChannel(OpenSource& source, const std::vector<std::uint32_t>& starts, int position,
                      std::vector<unsigned char>& buffer, MethodOutput& output) {
    std::vector<std::uint32_t> every(source.whole.count);
    for (std::uint32_t s = 0; s < source.whole.count; ++s) every[s] = s + 1;
    SweepRuns runs;
    if (!runs.start(source, every, output)) return 0;
    const int channels = source.header().channelCount;
    auto* kept = reinterpret_cast<Sample*>(buffer.data());
    RunProgress progress(output.run(), source.whole.count, output.name());
    for (std::size_t k = 0; k < every.size(); ++k) {
        std::uint32_t n = 0;
        const Sample* sweep = runs.next<Sample>(k, n);
        if (sweep == nullptr) return 0;
        const std::uint32_t scans = n / static_cast<std::uint32_t>(channels);
        takeChannel<Sample>(sweep, position, channels, kept, scans);
        if (!output.append(kept, starts[k], scans)) return 0;
        if (!progress.advance()) return 0;
    }
    return 1;
}

int reduceOne(ReducedSource& prepared, RunSession& run, std::string_view suffix,
              const std::vector<std::string>& selection) {
    OpenSource& source = prepared.source;
    const SourceFile& record = *source.record;
    MethodOutput output(run);
    if (!output.chooseName(record.path, suffix, selection)) return kMethodStopped;
    if (!output.create(prepared.header)) return kMethodStopped;
    std::vector<unsigned char> buffer;
    // One channel of a sweep that is not a whole number of scans still gets its partial scan.
    auto channels = static_cast<std::size_t>(source.header().channelCount);
    std::size_t perChannel = (source.sweepCapacity() + channels - 1) / channels;
    if (!output.allocate(buffer, perChannel * source.sampleBytes())) return kMethodStopped;

    if (const int position = keptPosition(source.header()); position >= 0) {
        const int done =
            source.header().dataFormat == 0
                ? appendKeptChannel<std::int16_t>(source, prepared.starts, position, buffer, output)
                : appendKeptChannel<float>(source, prepared.starts, position, buffer, output);
        if (!done) return kMethodStopped;
    } else {
        // Not sampled: the library's read says so.
        std::uint32_t n = 0;
        RunProgress progress(output.run(), source.whole.count, output.name());
        for (std::uint32_t sweep = 1; sweep <= source.whole.count; ++sweep) {
            if (!readChannel(source, kKeptChannel, sweep, buffer.data(), n)) return kMethodStopped;
            if (!output.append(buffer.data(), prepared.starts[sweep - 1], n)) return kMethodStopped;
            if (!progress.advance()) return kMethodStopped;
        }
    }
    output.annotate(record.baseName);
    if (!output.copyTags(source) || !output.commit()) return kMethodStopped;
    source.file.close();
    return kMethodWritten;
}

}  // namespace

bool reducible(const SourceFile& record) { return notReducibleText(record).empty(); }

std::string notReducibleText(const SourceFile& record) {
    if (record.channelCount <= 1) return "passed over: it has a single channel";
    if (record.operationMode == ModeContinuous) return "passed over: it is a gap-free recording";
    return {};
}

int reduceToOneChannel(std::span<const PlannedSource> records, RunSession& run,
                       std::string_view suffix, MethodStage stage) {
    const std::vector<std::string> selection = pathsOf(records);
    // Every source is checked before the first output is named or made.
    std::vector<ReducedSource> prepared;
    prepared.reserve(records.size());
    for (const PlannedSource& record : records) {
        if (!reducible(record.file)) continue;
        prepared.emplace_back();
        if (int result = prepareOne(record, run, prepared.back()); result != kMethodWritten)
            return result;
    }
    if (stage == StageCheck) return kMethodWritten;
    for (ReducedSource& source : prepared) {
        if (int result = reduceOne(source, run, suffix, selection); result != kMethodWritten)
            return result;
    }
    return kMethodWritten;
}
