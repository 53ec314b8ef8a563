// How an output reaches the disk, watched on memory files: sweeps go to their place without a
// seek each, and the system is asked to write back each few MiB behind the writer, so that the
// flush at the end waits only for the tail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/io_faults.h"
#include "abf/memory_files.h"
#include "write_test_support.h"

namespace {

using writetest::newHeader;

constexpr std::int64_t kWriteBackUnit = std::int64_t{8} << 20;
constexpr std::int64_t kHeaderBytes = 6144;

struct WriteRun {
    const char* name;
    std::uint32_t flags;
    std::int32_t samplesPerSweep;  // below 128 KiB gathered with BufferedWrites, else direct
    std::uint32_t sweeps;
};

const WriteRun kRuns[] = {
    {"gathered short sweeps", BufferedWrites, 500, 40000},
    {"gathered long sweeps", BufferedWrites, 25000, 600},
    {"sweeps written as they come", 0, 25000, 600},
    {"sweeps above the gathering size", BufferedWrites, 100000, 150},
};

std::uint32_t perSweepOf(const WriteRun& run) {
    return static_cast<std::uint32_t>(run.samplesPerSweep);
}

TEST(WriteCalls, SweepsAreWrittenAtTheirPlaceWithoutSeeking) {
    for (const WriteRun& run : kRuns) {
        SCOPED_TRACE(run.name);
        MemoryFiles files;
        AbfHeader h = newHeader(ModeEpisodic, 0, 1, run.samplesPerSweep);
        int number = -1;
        ASSERT_EQ(abfOpenForWriting("out.abf", &number, run.flags, &h, nullptr), 1);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(run.samplesPerSweep), 3);
        ASSERT_EQ(abfAppendSweep(number, &h, 0, samples.data(), 0, perSweepOf(run), nullptr), 1);
        const std::uint64_t seeksBefore = files.calls().seeks;
        for (std::uint32_t s = 1; s < run.sweeps; ++s) {
            ASSERT_EQ(
                abfAppendSweep(number, &h, 0, samples.data(), s * 100000, perSweepOf(run), nullptr),
                1);
        }
        EXPECT_EQ(files.calls().seeks, seeksBefore);
        ASSERT_EQ(abfCommitHeader(number, &h, nullptr), 1);
        ASSERT_EQ(abfCloseFile(number), 1);
        EXPECT_EQ(h.sweepTotal, static_cast<std::int32_t>(run.sweeps));
    }
}

// Write-back covers the file from its start in order, each range a unit or more, and what is
// left for the final flush is less than a unit.
TEST(WriteCalls, WriteBackIsAskedForEachUnitBehindTheWriter) {
    for (const WriteRun& run : kRuns) {
        SCOPED_TRACE(run.name);
        MemoryFiles files;
        AbfHeader h = newHeader(ModeEpisodic, 0, 1, run.samplesPerSweep);
        int number = -1;
        ASSERT_EQ(abfOpenForWriting("out.abf", &number, run.flags, &h, nullptr), 1);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(run.samplesPerSweep), 3);
        for (std::uint32_t s = 0; s < run.sweeps; ++s) {
            ASSERT_EQ(
                abfAppendSweep(number, &h, 0, samples.data(), s * 100000, perSweepOf(run), nullptr),
                1);
        }
        ASSERT_EQ(abfCommitHeader(number, &h, nullptr), 1);
        ASSERT_EQ(abfCloseFile(number), 1);
        const std::int64_t dataEnd =
            kHeaderBytes + std::int64_t{run.samplesPerSweep} * 2 * run.sweeps;

        std::int64_t covered = 0;
        for (const MemoryFiles::Range& range : files.writeBacks()) {
            EXPECT_EQ(range.offset, covered);
            EXPECT_GE(range.length, kWriteBackUnit);
            covered = range.offset + range.length;
        }
        EXPECT_LE(covered, dataEnd);
        EXPECT_LT(dataEnd - covered, kWriteBackUnit);
        EXPECT_GE(files.writeBacks().size(), 2u);
    }
}

// After a failed sweep is cut back, write-back goes on from where the file now ends: no range is
// asked twice and none reaches past the bytes written.
TEST(WriteCalls, WriteBackGoesOnAfterAFailedSweep) {
    MemoryFiles files;
    const std::int32_t perSweep = 100000;  // 200 KB: written directly
    AbfHeader h = newHeader(ModeEpisodic, 0, 1, perSweep);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting("out.abf", &number, BufferedWrites, &h, nullptr), 1);
    std::vector<std::int16_t> samples(perSweep, 3);
    std::uint32_t appended = 0;
    {
        ScopedIoFault fault;
        fault.failWrite(30, 1000, false, "out.abf");
        for (std::uint32_t s = 0; s < 100; ++s) {
            if (abfAppendSweep(number, &h, 0, samples.data(), s * 1000000, perSweep, nullptr))
                ++appended;
        }
    }
    EXPECT_EQ(appended, 99u);
    ASSERT_EQ(abfCommitHeader(number, &h, nullptr), 1);
    ASSERT_EQ(abfCloseFile(number), 1);
    const std::int64_t dataEnd = kHeaderBytes + std::int64_t{perSweep} * 2 * appended;
    std::int64_t covered = 0;
    for (const MemoryFiles::Range& range : files.writeBacks()) {
        EXPECT_GE(range.offset, covered);
        covered = range.offset + range.length;
    }
    EXPECT_LE(covered, dataEnd);
    EXPECT_LT(dataEnd - covered, kWriteBackUnit);
}

}  // namespace
