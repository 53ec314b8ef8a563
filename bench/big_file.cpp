/*
 * Writes data files for the benchmarks and supplies their directory and memory figure. Both
 * writers take a header from the fixture builder with no samples in it, patch in the real counts,
 * then stream the data through a buffer of one sweep or event. A failed write ends the loop and
 * surfaces as an exception after it.
 */
#include "big_file.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "testsupport/abf_fixture.h"

namespace {

// The result of fclose is dropped here, which is why the writers check fflush before the file
// closes.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void makeBigFile(const std::string& path, const BigFileShape& shape) {
    testsupport::ByteImage header =
        testsupport::AbfFixture()
            .channels(shape.channels)
            .samplesPerSweep(shape.samplesPerSweep)
            .sweeps(shape.sweeps)
            .sampleCount(0)
            .patchI32(testsupport::field::kAcquiredSamples, shape.sweeps * shape.samplesPerSweep)
            .build();
    const std::uint64_t expected = header.size() + shape.dataBytes();
    struct stat st;
    // Size is the only test: a file cut short is written again, but one of equal size with other
    // contents is kept. After a change to the sample pattern, old files must be deleted by hand.
    if (::stat(path.c_str(), &st) == 0 && std::uint64_t(st.st_size) == expected) return;

    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) throw std::runtime_error("cannot create " + path);
    bool ok = std::fwrite(header.data().data(), 1, header.size(), out.get()) == header.size();
    std::vector<unsigned char> sweep(std::size_t(shape.samplesPerSweep) * 2);
    for (std::int32_t s = 0; ok && s < shape.sweeps; ++s) {
        for (std::size_t i = 0; i < std::size_t(shape.samplesPerSweep); ++i) {
            // The mask keeps values within 0 to 32767, so none is negative as int16; sweep 1,
            // sample 2 gives 31 + 14 = 45.
            auto v = static_cast<std::uint16_t>((s * 31 + i * 7) & 0x7FFF);
            // Low byte first, whatever the byte order of the machine.
            sweep[2 * i] = static_cast<unsigned char>(v);
            sweep[2 * i + 1] = static_cast<unsigned char>(v >> 8);
        }
        ok = std::fwrite(sweep.data(), 1, sweep.size(), out.get()) == sweep.size();
    }
    if (!ok || std::fflush(out.get()) != 0) throw std::runtime_error("cannot write " + path);
}

void makeEventFile(const std::string& path, std::int32_t events, std::int32_t samplesPerEvent) {
    namespace field = testsupport::field;
    const std::uint64_t dataBytes = std::uint64_t(events) * std::uint64_t(samplesPerEvent) * 2;
    // Rounds the end of the data up to a multiple of 512, as the header gives the synch section's
    // place in blocks. With 100 data bytes, 6244 becomes 6656, block 13. The 6144 has to match the
    // size of the built header.
    const std::uint64_t synchAt = (6144 + dataBytes + 511) / 512 * 512;
    testsupport::ByteImage header =
        testsupport::AbfFixture()
            .mode(2)
            .samplesPerSweep(samplesPerEvent)
            .sampleCount(0)
            .patchI32(field::kAcquiredSamples, events * samplesPerEvent)
            .patchI32(field::kSweepTotal, events)
            .patchI32(field::kSynchArrayBlock, std::int32_t(synchAt / 512))
            .patchI32(field::kSynchArrayTotal, events)
            .build();
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
    if (!out) throw std::runtime_error("cannot create " + path);
    bool ok = std::fwrite(header.data().data(), 1, header.size(), out.get()) == header.size();
    std::vector<unsigned char> event(std::size_t(samplesPerEvent) * 2, 0);
    for (std::int32_t e = 0; ok && e < events; ++e)
        ok = std::fwrite(event.data(), 1, event.size(), out.get()) == event.size();
    // Zeros fill the gap up to synchAt: in the example above 6656 - 6144 - 100 = 412 bytes.
    std::vector<unsigned char> padding(synchAt - header.size() - dataBytes, 0);
    ok = ok && std::fwrite(padding.data(), 1, padding.size(), out.get()) == padding.size();
    for (std::int32_t e = 0; ok && e < events; ++e) {
        testsupport::ByteImage pair(8);
        // Each entry is a start and a length: event 3 of 64 samples is written as 300 and 64.
        pair.putI32(0, e * 100);
        pair.putI32(4, samplesPerEvent);
        ok = std::fwrite(pair.data().data(), 1, 8, out.get()) == 8;
    }
    if (!ok || std::fflush(out.get()) != 0) throw std::runtime_error("cannot write " + path);
}

std::string benchDirectory() {
    for (const char* name : {"SWEEPMIX_BENCH_DIR", "TMPDIR"}) {
        const char* dir = std::getenv(name);
        // A variable set to an empty text counts as unset, so the next choice is tried.
        if (dir != nullptr && *dir != '\0') return dir;
    }
    return "/tmp";
}

double peakResidentMiB() {
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}
