// Data files of arbitrary bytes opened for reading, with every sweep, every channel, every sweep
// start and every tag read back, as the combine engine would.
//
// Input: the file's bytes, as they are. Each input is opened three ways: whole header only,
// default pseudo-sweeps, and other pseudo-sweeps with overlapping event sweeps kept.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/memory_files.h"
#include "check.h"
#include "fuzz/targets.h"
#include "known_code.h"

namespace {

// Sweep buffers beyond this are refused by the harness, not by the library: a corrupt header may
// ask for any size, and the caller decides how much it trusts it. An input holds 16 KiB at most,
// so a longer sweep is padding the library zeroes: larger bounds only made the runs slower (a
// 64 MiB bound spent most of the time clearing pages).
constexpr std::size_t kMaxSweepBytes = std::size_t{1} << 20;
// Enough sweeps to walk every table a small input can hold.
constexpr std::uint32_t kMaxSweepsRead = 4096;
constexpr std::uint32_t kMaxTagsRead = 4096;
// A pseudo-sweep length other than the default, within what a caller may ask for.
constexpr std::uint32_t kOtherPseudoSweep = 1000;

std::size_t bytesPerSample(const AbfHeader& h) { return h.dataFormat == 0 ? 2 : 4; }

void readEverything(int number, const AbfHeader& h, std::uint32_t sweepCount) {
    const std::int32_t perSweep = h.samplesPerSweep;
    const std::int32_t channels = h.channelCount;
    FUZZ_CHECK(sweepCount == 0 || (perSweep > 0 && channels > 0));
    if (perSweep <= 0 || channels <= 0) return;
    const std::size_t bufferBytes = std::size_t(perSweep) * bytesPerSample(h);
    if (bufferBytes > kMaxSweepBytes) return;

    // Exactly the sizes the library promises to stay within, so the sanitizer sees any overrun;
    // not zeroed, so that a large buffer costs only the pages the library fills.
    const auto sweep = std::make_unique_for_overwrite<unsigned char[]>(bufferBytes);
    const auto channel = std::make_unique_for_overwrite<unsigned char[]>(
        std::size_t(perSweep / channels) * bytesPerSample(h));
    const std::uint32_t sweeps = std::min(sweepCount, kMaxSweepsRead);
    for (std::uint32_t s = 1; s <= sweeps; ++s) {
        AbfErrorCode code = 0;
        std::uint32_t count = 0;
        if (abfReadSweep(number, &h, s, sweep.get(), &count, &code)) {
            FUZZ_CHECK(count <= std::uint32_t(perSweep));
        } else {
            FUZZ_CHECK(knownAbfCode(code));
        }
        for (int p = 0; p < std::min(channels, 16); ++p) {
            count = 0;
            code = 0;
            int physical = h.samplingSequence[p];
            if (abfReadChannel(number, &h, physical, s, channel.get(), &count, &code)) {
                FUZZ_CHECK(count <= std::uint32_t(perSweep / channels));
            } else {
                FUZZ_CHECK(knownAbfCode(code));
            }
        }
        std::uint32_t start = 0;
        code = 0;
        if (!abfSweepStart(number, &h, s, &start, &code)) FUZZ_CHECK(knownAbfCode(code));
    }
    AbfErrorCode code = 0;
    std::uint32_t count = 0;
    FUZZ_CHECK(!abfReadSweep(number, &h, sweepCount + 1, sweep.get(), &count, &code));
    FUZZ_CHECK(code == kAbfSweepOutOfRange || sweepCount == UINT32_MAX);
    code = 0;
    FUZZ_CHECK(!abfReadSweep(number, &h, 0, sweep.get(), &count, &code));
    FUZZ_CHECK(code == kAbfSweepOutOfRange);
}

void readTags(int number, const AbfHeader& h) {
    // The count is compared unsigned: a negative one lets every index through to the read.
    const auto total = static_cast<std::uint32_t>(std::int32_t(h.tagTotal));
    const std::uint32_t tags = std::min(total, kMaxTagsRead);
    AbfTag tag;
    for (std::uint32_t i = 0; i < tags; ++i) {
        AbfErrorCode code = 0;
        if (!abfReadTags(number, &h, i, &tag, 1, &code)) FUZZ_CHECK(knownAbfCode(code));
    }
    if (tags > 0) {
        std::vector<AbfTag> all(tags);
        AbfErrorCode code = 0;
        if (!abfReadTags(number, &h, 0, all.data(), tags, &code)) FUZZ_CHECK(knownAbfCode(code));
    }
    if (total == UINT32_MAX) return;
    AbfErrorCode code = 0;
    FUZZ_CHECK(!abfReadTags(number, &h, total, &tag, 1, &code));
    FUZZ_CHECK(code == kAbfNoTags || code == kAbfTagReadError);
}

void openAndRead(const std::string& path, std::uint32_t flags, std::uint32_t maxSamples) {
    int number = -1;
    AbfHeader header;
    std::memset(static_cast<void*>(&header), 0, sizeof header);
    std::uint32_t sweepCount = 0;
    AbfErrorCode code = 0;
    if (!abfOpenForReading(path.c_str(), &number, flags, &header, &maxSamples, &sweepCount,
                           &code)) {
        FUZZ_CHECK(code != kAbfTooManyFiles);  // numbers of earlier inputs were all given back
        FUZZ_CHECK(knownAbfCode(code));
        FUZZ_CHECK(number == -1);
        return;
    }
    FUZZ_CHECK(number >= 0 && number < kMaxOpenFiles);
    if ((flags & HeaderOnlyRead) == 0) {
        readEverything(number, header, sweepCount);
        readTags(number, header);
    }
    FUZZ_CHECK(abfCloseFile(number) == 1);
}

}  // namespace

void fuzzAbfRead(const std::uint8_t* data, std::size_t size) {
    MemoryFiles files;
    const std::string source = "input.abf";
    files.put(source, {data, size});

    openAndRead(source, HeaderOnlyRead, 0);
    openAndRead(source, 0, 0);
    openAndRead(source, KeepOverlap, kOtherPseudoSweep);

    // A source is only ever read; nothing else is left behind, nothing stays open.
    FUZZ_CHECK(files.bytes(source) == std::vector<std::uint8_t>(data, data + size));
    FUZZ_CHECK(files.names() == std::vector<std::string>{source});
    FUZZ_CHECK(files.openHandles() == 0);
}
