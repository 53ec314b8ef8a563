// Data files of arbitrary bytes copied into a new file the way the combine engine writes its
// output: the source header, every sweep at its own start, every tag, then the commit. Whatever
// the source held, an output that commits must open again with the sweeps that went in.
//
// Input: the source file's bytes, as they are.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/memory_files.h"
#include "abf/reader.h"
#include "abf/writer.h"
#include "check.h"
#include "fuzz/targets.h"
#include "known_code.h"

namespace {

// Small files reach every writer path; the bounds keep each input quick.
constexpr std::size_t kMaxSweepBytes = std::size_t{1} << 20;
constexpr std::uint32_t kMaxSweeps = 256;
constexpr std::uint32_t kMaxTags = 256;

std::size_t bytesPerSample(const AbfHeader& h) { return h.dataFormat == 0 ? 2 : 4; }

// Copies the source into the output; returns the sweeps appended, or -1 when the output was not
// committed (a refusal with a known code, which is fine for hostile input). committed receives
// the sweeps the writer says a reader will find.
long copyFile(AbfReader& source, const std::string& outputPath, std::vector<std::uint32_t>& lengths,
              std::uint32_t& committed) {
    AbfWriter output(outputPath, source.header());
    if (!output.isOpen()) {
        FUZZ_CHECK(knownAbfCode(output.error()));
        return -1;
    }
    AbfHeader& out = output.header();
    const AbfHeader& in = source.header();
    AbfErrorCode code = 0;
    std::vector<unsigned char> sweep(std::size_t(in.samplesPerSweep) * bytesPerSample(in));
    bool ok = true;
    for (std::uint32_t s = 1; ok && s <= source.sweepCount(); ++s) {
        std::uint32_t count = 0;
        std::uint32_t start = 0;
        if (!abfReadSweep(source.number(), &in, s, sweep.data(), &count, &code) ||
            !abfSweepStart(source.number(), &in, s, &start, &code)) {
            ok = false;
            break;
        }
        if (abfAppendSweep(output.number(), &out, 0, sweep.data(), start, count, &code)) {
            lengths.push_back(count);
        } else {
            ok = false;
        }
    }
    const std::uint32_t tags = in.tagTotal > 0 ? std::min(std::uint32_t(in.tagTotal), kMaxTags) : 0;
    for (std::uint32_t i = 0; ok && i < tags; ++i) {
        AbfTag tag;
        ok = abfReadTags(source.number(), &in, i, &tag, 1, &code) &&
             abfAddTag(output.number(), &out, &tag, &code);
    }
    if (ok) ok = output.commitHeader(&code);
    if (!ok) FUZZ_CHECK(knownAbfCode(code));
    committed = output.sweepCount();
    FUZZ_CHECK(output.finish() == 1);
    return ok ? long(lengths.size()) : -1;
}

// The copy, and what its output must hold.
void copyAndCheck(const std::string& sourcePath, const std::string& outputPath) {
    AbfReader source(sourcePath);
    if (!source.isOpen()) return;
    const AbfHeader& in = source.header();
    if (in.samplesPerSweep <= 0 || source.sweepCount() > kMaxSweeps ||
        std::size_t(in.samplesPerSweep) * bytesPerSample(in) > kMaxSweepBytes)
        return;

    std::vector<std::uint32_t> lengths;
    std::uint32_t committed = 0;
    long appended = copyFile(source, outputPath, lengths, committed);
    std::uint64_t written = 0;
    for (std::uint32_t n : lengths) written += n;
    // An output without samples, or of less than one scan (read back as pseudo-sweeps of whole
    // scans), commits but does not open again (1005); known and reported. No method writes one:
    // the engine gives no output its name unless it holds a whole scan.
    if (appended <= 0 || written < std::uint64_t(std::max<std::int16_t>(in.channelCount, 1)))
        return;

    AbfReader copy(outputPath);
    FUZZ_CHECK(copy.isOpen());
    FUZZ_CHECK(std::uint64_t(copy.header().acquiredSamples) == written);
    FUZZ_CHECK(copy.header().channelCount == in.channelCount);
    FUZZ_CHECK(copy.header().dataFormat == in.dataFormat);
    // The writer knew what the reader finds, pseudo-sweeps included.
    FUZZ_CHECK(copy.sweepCount() == committed);
    if (in.operationMode != ModeEpisodic) return;

    // Episodic sweeps come back one for one, each as long as it went in.
    FUZZ_CHECK(copy.sweepCount() == lengths.size());
    std::vector<unsigned char> sweep(std::size_t(copy.header().samplesPerSweep) *
                                     bytesPerSample(in));
    AbfErrorCode code = 0;
    for (std::uint32_t s = 1; s <= copy.sweepCount() && s <= lengths.size(); ++s) {
        std::uint32_t count = 0;
        FUZZ_CHECK(abfReadSweep(copy.number(), &copy.header(), s, sweep.data(), &count, &code));
        FUZZ_CHECK(count == lengths[s - 1]);
    }
}

}  // namespace

void fuzzAbfCopy(const std::uint8_t* data, std::size_t size) {
    MemoryFiles files;
    const std::vector<std::uint8_t> bytes(data, data + size);
    const std::string sourcePath = "source.abf";
    files.put(sourcePath, bytes);
    copyAndCheck(sourcePath, "output.abf");
    FUZZ_CHECK(files.bytes(sourcePath) == bytes);
    FUZZ_CHECK(files.openHandles() == 0);
}
