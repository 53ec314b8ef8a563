// The read-ahead window and the write-behind buffer keep the library's results and its fault
// contracts: each sweep read or appended still counts as one read or write, a failed write keeps
// whole sweeps only, and nothing read comes from a stale or failed window.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/io_faults.h"
#include "abf/memory_files.h"
#include "opened_file.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "write_test_support.h"

namespace {

using testsupport::AbfFixture;
using testsupport::rampSample;
using writetest::newHeader;

// Sweeps below 128 KiB are gathered in the 256 KiB buffer: 16 of 8000 samples fill it and the
// 17th append writes them. Sweeps of 128 KiB and more are written at once, after any gathered.
constexpr std::int32_t kShortSweep = 8000;
constexpr std::int32_t kLongSweep = 200000;
constexpr std::uint32_t kFullBuffer = 16;

std::vector<std::int16_t> sweepSamples(int sweep, std::int32_t length) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(sweep * 7 + i);
    return s;
}

// Appends sweep `s` of `length` samples at a start of its own.
int appendOne(int number, AbfHeader& h, int s, std::int32_t length, AbfErrorCode* error) {
    auto samples = sweepSamples(s, length);
    return abfAppendSweep(number, &h, 0, samples.data(), static_cast<std::uint32_t>(s) * 1000000,
                          static_cast<std::uint32_t>(length), error);
}

// Appends sweeps of these lengths as a method does, stopping at the first failure, then commits
// (when every append passed) and closes. Reports the first error and leaves the file on disk.
AbfErrorCode writeRun(const std::string& path, std::uint32_t flags,
                      const std::vector<std::int32_t>& lengths) {
    AbfHeader h = newHeader(ModeEpisodic, 0, 1, kLongSweep);
    int number = -1;
    AbfErrorCode error = 0;
    if (!abfOpenForWriting(path.c_str(), &number, flags, &h, &error)) return error;
    for (std::size_t s = 0; s < lengths.size() && error == 0; ++s)
        appendOne(number, h, static_cast<int>(s), lengths[s], &error);
    if (error == 0) abfCommitHeader(number, &h, &error);
    abfCloseFile(number);
    return error;
}

std::vector<std::int32_t> gatheredRun() { return std::vector<std::int32_t>(20, kShortSweep); }

// The file's bytes; none when a failed start left no file.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
    if (!std::filesystem::exists(path)) return {};
    return testsupport::readFileBytes(path);
}

struct IoBuffers : writetest::FileTest {};

// The disk fills at every write in turn, partway through it: buffered or not, the run fails as a
// disk-full one and leaves the same bytes (the provisional header and the sweeps that fitted
// whole, or the committed file when the failing write came after it).
TEST_F(IoBuffers, BufferedAndDirectRunsLeaveTheSameBytesWhereverTheDiskFills) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> lengths;
    };
    const Case cases[] = {
        {"gathered", gatheredRun()},
        {"written at once", std::vector<std::int32_t>(5, kLongSweep)},
        {"mixed",
         {kShortSweep, kShortSweep, kLongSweep, kShortSweep, kLongSweep, kLongSweep, kShortSweep}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string direct = dir.file("direct.abf");
        const std::string buffered = dir.file("buffered.abf");
        ScopedIoFault fault;
        fault.failWrite(1000000, 0, false, "direct.abf");  // counts only
        ASSERT_EQ(writeRun(direct, 0, c.lengths), 0u);
        const auto writes = static_cast<std::uint32_t>(ioWriteCount());
        const auto good = testsupport::readFileBytes(direct);
        fault.failWrite(1000000, 0, false, "buffered.abf");
        ASSERT_EQ(writeRun(buffered, BufferedWrites, c.lengths), 0u);
        EXPECT_EQ(ioWriteCount(), writes) << "one write per sweep, gathered or not";
        EXPECT_EQ(testsupport::readFileBytes(buffered), good);

        for (std::uint32_t k = 0; k < writes; ++k) {
            SCOPED_TRACE("write " + std::to_string(k + 1));
            fault.failWrite(k, 1000, true, "direct.abf");
            EXPECT_EQ(writeRun(direct, 0, c.lengths), kAbfDiskFull);
            fault.failWrite(k, 1000, true, "buffered.abf");
            EXPECT_EQ(writeRun(buffered, BufferedWrites, c.lengths), kAbfDiskFull);
            disarmIoFaults();
            EXPECT_EQ(bytesOf(buffered), bytesOf(direct));
        }
    }
}

// A commit whose flush fails keeps the sweeps that got there, changes nothing else, and a second
// commit after the disk has room writes the whole file.
TEST_F(IoBuffers, AFailedFlushAtCommitCanBeRetried) {
    const std::string path = dir.file("out.abf");
    const std::string reference = dir.file("reference.abf");
    const std::vector<std::int32_t> lengths = gatheredRun();
    ASSERT_EQ(writeRun(reference, 0, lengths), 0u);

    AbfHeader h = newHeader(ModeEpisodic, 0, 1, kLongSweep);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting(path.c_str(), &number, BufferedWrites, &h, nullptr), 1);
    // The 17th append writes the 16 that filled the buffer; two stay gathered.
    const int appended = kFullBuffer + 2;
    for (int s = 0; s < appended; ++s) ASSERT_EQ(appendOne(number, h, s, kShortSweep, nullptr), 1);
    const auto beforeCommit = testsupport::readFileBytes(path);
    EXPECT_EQ(beforeCommit.size(), 6144u + kFullBuffer * kShortSweep * 2u);
    {
        ScopedIoFault fault;
        fault.failWrite(0, 10, false, "out.abf");
        AbfErrorCode error = 0;
        const AbfHeader callerBefore = h;
        EXPECT_EQ(abfCommitHeader(number, &h, &error), 0);
        EXPECT_EQ(error, kAbfDiskFull);
        EXPECT_EQ(std::memcmp(&h, &callerBefore, sizeof h), 0);
        EXPECT_EQ(testsupport::readFileBytes(path), beforeCommit) << "the partial sweep is cut off";
    }
    for (int s = appended; s < static_cast<int>(lengths.size()); ++s)
        ASSERT_EQ(appendOne(number, h, s, kShortSweep, nullptr), 1);
    ASSERT_EQ(abfCommitHeader(number, &h, nullptr), 1);
    abfCloseFile(number);
    EXPECT_EQ(testsupport::readFileBytes(path), testsupport::readFileBytes(reference));
}

// A disk that fills below the fault seam, in the middle of a buffer being written: an append or
// the commit after it fails, the file keeps the whole sweeps that reached it, and once there is
// room again the sweeps that did not are written in their place, as if nothing had failed.
TEST(IoBuffersOnAFullDisk, SweepsAWriteLeftOutAreWrittenOnceThereIsRoom) {
    MemoryFiles files;
    const std::vector<std::int32_t> lengths(60, kShortSweep);
    ASSERT_EQ(writeRun("reference.abf", 0, lengths), 0u);
    const auto reference = files.bytes("reference.abf");

    const std::size_t sweepBytes = kShortSweep * 2u;
    files.limitFileBytes(6144 + 20 * sweepBytes + sweepBytes / 3);
    AbfHeader h = newHeader(ModeEpisodic, 0, 1, kLongSweep);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting("out.abf", &number, BufferedWrites, &h, nullptr), 1);
    int s = 0;
    AbfErrorCode error = 0;
    while (s < static_cast<int>(lengths.size()) && appendOne(number, h, s, kShortSweep, &error))
        ++s;
    EXPECT_EQ(error, kAbfDiskFull);
    EXPECT_EQ(files.bytes("out.abf").size(), 6144 + 20 * sweepBytes) << "whole sweeps only";

    files.limitFileBytes(std::size_t{1} << 30);
    for (; s < static_cast<int>(lengths.size()); ++s)
        ASSERT_EQ(appendOne(number, h, s, kShortSweep, nullptr), 1);
    ASSERT_EQ(abfCommitHeader(number, &h, nullptr), 1);
    abfCloseFile(number);
    EXPECT_EQ(files.bytes("out.abf"), reference);
}

// Closing without commit writes what was gathered: the output is kept as far as appended.
TEST_F(IoBuffers, CloseWithoutCommitWritesTheGatheredSweeps) {
    const std::string path = dir.file("out.abf");
    AbfHeader h = newHeader(ModeEpisodic, 0, 1, 100);
    int number = -1;
    ASSERT_EQ(abfOpenForWriting(path.c_str(), &number, BufferedWrites, &h, nullptr), 1);
    std::vector<std::int16_t> samples(100, 3);
    for (int s = 0; s < 5; ++s)
        ASSERT_EQ(abfAppendSweep(number, &h, 0, samples.data(), 0, 100, nullptr), 1);
    EXPECT_EQ(testsupport::readFileBytes(path).size(), 6144u) << "still gathered";
    abfCloseFile(number);
    EXPECT_EQ(testsupport::readFileBytes(path).size(), 6144u + 5u * 100u * 2u);
}

class ReadAhead : public ::testing::Test {
  protected:
    std::string write(const AbfFixture& fixture) {
        std::string path = dir.file("f.abf");
        fixture.writeTo(path);
        return path;
    }
    testsupport::ScratchDir dir;
};

// Every sweep read is one read for the fault seam, even when it comes from the window, and a
// failed read leaves nothing behind that a later read could be served from.
TEST_F(ReadAhead, EachSweepReadCountsAndFailsOnItsOwn) {
    OpenedFile f(write(AbfFixture().samplesPerSweep(50).sweeps(40)));
    ASSERT_EQ(f.ok, 1);
    std::vector<std::int16_t> buffer(50);
    ScopedIoFault fault;
    fault.failRead(3);
    for (std::uint32_t s = 1; s <= 3; ++s)
        ASSERT_EQ(abfReadSweep(f.number, &f.header, s, buffer.data(), nullptr), 1);
    AbfErrorCode error = 0;
    EXPECT_EQ(abfReadSweep(f.number, &f.header, 4, buffer.data(), nullptr, &error), 0);
    EXPECT_EQ(error, kAbfReadError);
    disarmIoFaults();
    for (std::uint32_t s : {4u, 40u, 2u, 3u}) {
        SCOPED_TRACE(s);
        ASSERT_EQ(abfReadSweep(f.number, &f.header, s, buffer.data(), nullptr), 1);
        EXPECT_EQ(buffer[0], rampSample((s - 1) * 50));
        EXPECT_EQ(buffer[49], rampSample((s - 1) * 50 + 49));
    }
}

// A window read that comes back short (the file was cut after it was opened) serves the sweeps
// before the end and fails the sweep that crosses it, as a read of that sweep alone would.
TEST_F(ReadAhead, AWindowCutShortByTheEndOfTheFile) {
    const std::string path = write(AbfFixture().samplesPerSweep(100).sweeps(30));
    OpenedFile f(path);
    ASSERT_EQ(f.ok, 1);
    std::vector<std::int16_t> buffer(100);
    ASSERT_EQ(abfReadSweep(f.number, &f.header, 1, buffer.data(), nullptr), 1);
    const std::size_t dataStart = std::size_t(f.header.dataSectionBlock) * 512;
    std::filesystem::resize_file(path, dataStart + 10 * 200 + 100);  // 10.5 sweeps
    for (std::uint32_t s = 2; s <= 10; ++s) {
        ASSERT_EQ(abfReadSweep(f.number, &f.header, s, buffer.data(), nullptr), 1);
        EXPECT_EQ(buffer[99], rampSample((s - 1) * 100 + 99));
    }
    AbfErrorCode error = 0;
    EXPECT_EQ(abfReadSweep(f.number, &f.header, 11, buffer.data(), nullptr, &error), 0);
    EXPECT_EQ(error, kAbfReadError);
}

}  // namespace
