// Sweeps copied from file to file (abfAppendSweepsFrom) leave the bytes, the error and the kept
// sweeps that reading each sweep and appending it leave: with the system's copy and without it,
// buffered or not, after sweeps appended from memory, and wherever a read or a write fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/io_faults.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "write_test_support.h"

namespace {

using testsupport::AbfFixture;

// `first` is a sweep number counted from 1, so {3, 4} means sweeps 3, 4, 5 and 6.
struct SweepRun {
    std::uint32_t first;
    std::uint32_t count;
};

// PathReadAndAppend is the reference that the other two are compared with. Those two make the same
// abfAppendSweepsFrom call and differ only in whether refuseFileCopy was switched on beforehand.
enum Path { PathReadAndAppend, PathCopy, PathCopyRefused };

// `k` counts the sweeps of the output, not of the source: the first starts at 1000, the next at
// 8000, then 15000. A sweep therefore gets the same start on each path, and the outputs can be
// compared byte for byte.
std::uint32_t startOf(std::uint32_t k) { return 1000 + 7000 * k; }

// Writes `out` from the runs of sweeps of `source` as concatenation does, after one sweep of
// zeros appended from memory; commits when nothing failed and closes. The first error, if any.
AbfErrorCode writeFrom(const std::string& source, const std::string& out, Path path,
                       std::uint32_t flags, const std::vector<SweepRun>& runs) {
    // Set on each call, to true or false, so that a run doesn't depend on the mode of the one
    // before.
    refuseFileCopy(path == PathCopyRefused);
    AbfHeader in{};
    int from = -1;
    AbfErrorCode error = 0;
    if (!abfOpenForReading(source.c_str(), &from, 0, &in, nullptr, nullptr, &error)) return error;
    // The output takes its format from the source. `in` stays as it was read because the reads
    // below still need it, while `h` is handed to the writing calls to be updated.
    AbfHeader h = in;
    int to = -1;
    if (!abfOpenForWriting(out.c_str(), &to, flags, &h, &error)) {
        // Without this the source's file number would stay taken after a failed open of the
        // output.
        abfCloseFile(from);
        return error;
    }
    const std::size_t size = in.dataFormat == 0 ? 2 : 4;
    // The vector starts out as zeros, which are the samples of the first sweep appended below.
    // Later it serves as the buffer between reading and appending.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(in.samplesPerSweep) * size);
    std::uint32_t k = 0;
    // This short sweep uses up start 1000, so the first sweep from the source gets 8000. It also
    // puts data from memory ahead of the copied data, so a copy can't assume that it begins an
    // empty data section.
    abfAppendSweep(to, &h, 0, buffer.data(), startOf(k++), 4, &error);
    for (const SweepRun& run : runs) {
        if (error != 0) break;
        if (path == PathReadAndAppend) {
            for (std::uint32_t s = run.first; s < run.first + run.count && error == 0; ++s) {
                std::uint32_t n = 0;
                // A failed read skips the append and leaves `k` alone, and the loop conditions
                // then stop at that sweep. The first error is thus the one returned.
                if (abfReadSweep(from, &in, s, buffer.data(), &n, &error))
                    abfAppendSweep(to, &h, 0, buffer.data(), startOf(k++), n, &error);
            }
        } else {
            std::vector<std::uint32_t> starts;
            // The starts for the whole run are worked out before the call. With k = 1 and three
            // sweeps they are 8000, 15000 and 22000, the values the sweep-by-sweep branch reaches
            // through k++.
            for (std::uint32_t i = 0; i < run.count; ++i) starts.push_back(startOf(k + i));
            std::uint32_t appended = 0;
            abfAppendSweepsFrom(to, &h, from, &in, run.first, run.count, starts.data(), &appended,
                                &error);
            // A run without an error must be complete; a smaller count is accepted only along with
            // an error code.
            EXPECT_TRUE(error != 0 || appended == run.count);
            k += appended;
        }
    }
    // After a failure the header is left uncommitted, and the bytes compared are those the failed
    // run left behind. The closes below still run, and they are not given `error`, so they can't
    // replace the first code.
    if (error == 0) abfCommitHeader(to, &h, &error);
    abfCloseFile(to);
    abfCloseFile(from);
    refuseFileCopy(false);
    return error;
}

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    // A file that was never created compares as empty, so two runs that both fail before creating
    // their output still match.
    if (!std::filesystem::exists(path)) return {};
    return testsupport::readFileBytes(path);
}

struct CopySweeps : writetest::FileTest {};

TEST_F(CopySweeps, TheSameFileAsReadingAndAppendingEachSweep) {
    struct Case {
        const char* name;
        AbfFixture source;
        std::vector<SweepRun> runs;
        // 0 leaves the file whole.
        std::size_t cutTo = 0;  // the source file cut to this many bytes
    };
    const auto episodic = AbfFixture().sweeps(12).samplesPerSweep(3000);
    // The runs cover repeats, jumps backwards and ends that can't be reached. The cut source keeps
    // 6144 + 42000 + 100 = 48244 bytes: the header, seven sweeps of 3000 two-byte samples and 100
    // bytes of the eighth. The run {10, 5} asks for sweeps 10 to 14 of a file that has 12.
    const Case cases[] = {
        {"every sweep", episodic, {{1, 12}}},
        {"runs, one of them again", episodic, {{3, 4}, {1, 2}, {3, 1}, {12, 1}}},
        {"float, two channels",
         AbfFixture().floatData().channels(2).sweeps(5).samplesPerSweep(4000),
         {{1, 5}}},
        {"older layout", AbfFixture(episodic).layout(testsupport::HeaderLayout::Old), {{2, 10}}},
        // The overlapping events are cut short, so their samples no longer follow each other.
        {"overlapping events",
         AbfFixture().mode(2).samplesPerSweep(2000).synch(
             {{0, 2000}, {500, 2000}, {900, 2000}, {90000, 2000}, {99000, 2000}}),
         {{1, 5}}},
        {"gap-free with gaps, cut into pseudo-sweeps",
         AbfFixture().mode(3).synch({{0, 20000}, {400000, 9000}}),
         {{1, 4}}},
        {"the source ends inside a sweep", episodic, {{1, 12}}, 6144 + 2 * 3000 * 7 + 100},
        {"past the last sweep", episodic, {{10, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = dir.file("src.abf");
        c.source.writeTo(source);
        if (c.cutTo != 0) std::filesystem::resize_file(source, c.cutTo);
        for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(BufferedWrites)}) {
            SCOPED_TRACE(flags);
            const std::string good = dir.file("good.abf");
            // `expected` may well be an error code. Cases that fail partway are compared just like
            // those that succeed, both by code and by the bytes left in the file.
            const AbfErrorCode expected = writeFrom(source, good, PathReadAndAppend, flags, c.runs);
            for (Path path : {PathCopy, PathCopyRefused}) {
                SCOPED_TRACE(path == PathCopy ? "copied" : "read and written");
                const std::string out = dir.file("out.abf");
                EXPECT_EQ(writeFrom(source, out, path, flags, c.runs), expected);
                EXPECT_EQ(bytesOf(out), bytesOf(good));
            }
        }
    }
}

// Each copied sweep is one read of the source and one write of the output for the fault seam;
// whichever of them fails, the error and the bytes left are those of the sweep-by-sweep run.
TEST_F(CopySweeps, EveryReadAndWriteFailingInTurn) {
    const std::string source = dir.file("src.abf");
    AbfFixture().channels(2).sweeps(6).samplesPerSweep(24000).writeTo(source);
    // Two runs, the second going back to sweep 1, so faults also fall after a jump in the source.
    const std::vector<SweepRun> runs = {{2, 5}, {1, 1}};
    const std::string good = dir.file("good.abf");
    const std::string out = dir.file("out.abf");
    for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(BufferedWrites)}) {
        for (Path path : {PathCopy, PathCopyRefused}) {
            SCOPED_TRACE(std::to_string(flags) + (path == PathCopy ? " copied" : " read"));
            ScopedIoFault fault;
            // A fault set at UINT32_MAX is never reached by a run this small, so nothing fails and
            // the run only counts its writes to the named file. The same trick counts the reads
            // below.
            fault.failWrite(UINT32_MAX, 0, true, "/out.abf");
            ASSERT_EQ(writeFrom(source, out, path, flags, runs), 0);
            const std::uint64_t writes = ioWriteCount();
            fault.failRead(UINT32_MAX, "/src.abf");
            ASSERT_EQ(writeFrom(source, out, path, flags, runs), 0);
            const std::uint64_t reads = ioReadCount();
            fault.failWrite(UINT32_MAX, 0, true, "/good.abf");
            ASSERT_EQ(writeFrom(source, good, PathReadAndAppend, flags, runs), 0);
            // The loops below fail operation n on both paths, which compares like with like only
            // if both make the same number of operations.
            EXPECT_EQ(ioWriteCount(), writes);
            fault.failRead(UINT32_MAX, "/src.abf");
            ASSERT_EQ(writeFrom(source, good, PathReadAndAppend, flags, runs), 0);
            EXPECT_EQ(ioReadCount(), reads);

            // `n` is the number of operations that succeed before the fault, so 0 to writes - 1
            // hits each counted write once. The trace prints n + 1 to count from one.
            for (std::uint32_t n = 0; n < writes; ++n) {
                for (WriteFaultKind kind : {WriteFaultDiskFull, WriteFaultError}) {
                    SCOPED_TRACE("write " + std::to_string(n + 1) + " kind " +
                                 std::to_string(kind));
                    fault.failWrite(n, 5000, true, "/good.abf", kind);
                    const AbfErrorCode expected =
                        writeFrom(source, good, PathReadAndAppend, flags, runs);
                    // Armed again because the fault is tied to a file name, and this run writes
                    // out.abf where the reference wrote good.abf.
                    fault.failWrite(n, 5000, true, "/out.abf", kind);
                    EXPECT_EQ(writeFrom(source, out, path, flags, runs), expected);
                    // Shows that the fault really fired. Two untouched runs would also agree with
                    // each other and prove nothing.
                    EXPECT_NE(expected, 0);
                    // Compared first because a difference in length prints two numbers, while the
                    // check of the bytes prints their contents.
                    EXPECT_EQ(bytesOf(out).size(), bytesOf(good).size());
                    EXPECT_EQ(bytesOf(out), bytesOf(good));
                }
            }
            for (std::uint32_t n = 0; n < reads; ++n) {
                for (ReadFaultKind kind : {ReadFaultError, ReadFaultShort}) {
                    SCOPED_TRACE("read " + std::to_string(n + 1) + " kind " + std::to_string(kind));
                    // The loop above leaves a write fault armed for out.abf, which must not mix
                    // with the read fault tested here.
                    disarmIoFaults();
                    fault.failRead(n, "/src.abf", kind);
                    const AbfErrorCode expected =
                        writeFrom(source, good, PathReadAndAppend, flags, runs);
                    // Both paths read the same src.abf, so the name is the same as before, but the
                    // fault has to be armed afresh for the second run.
                    fault.failRead(n, "/src.abf", kind);
                    EXPECT_EQ(writeFrom(source, out, path, flags, runs), expected);
                    EXPECT_NE(expected, 0);
                    EXPECT_EQ(bytesOf(out), bytesOf(good));
                }
            }
        }
    }
}

TEST_F(CopySweeps, RefusesWhatItCannotCopy) {
    const std::string source = dir.file("src.abf");
    AbfFixture().sweeps(2).samplesPerSweep(100).writeTo(source);
    const std::string floats = dir.file("float.abf");
    AbfFixture().floatData().sweeps(2).samplesPerSweep(100).writeTo(floats);
    AbfHeader in{}, other{}, h{};
    int from = -1, floatFrom = -1, to = -1;
    ASSERT_TRUE(abfOpenForReading(source.c_str(), &from, 0, &in, nullptr, nullptr));
    ASSERT_TRUE(abfOpenForReading(floats.c_str(), &floatFrom, 0, &other, nullptr, nullptr));
    // The output inherits the two-byte samples of `in`, which is what makes the float file a
    // source of another size.
    h = in;
    ASSERT_TRUE(abfOpenForWriting(dir.file("out.abf").c_str(), &to, 0, &h));
    const std::uint32_t starts[2] = {0, 1000};
    struct Case {
        const char* name;
        int to, from;
        const AbfHeader* header;
        const std::uint32_t* starts;
        AbfErrorCode code;
    };
    // Each row spoils one argument of a call that would otherwise be valid. The number 40 is not
    // open because just three files are, and numbers are given out from the lowest free one.
    const Case cases[] = {
        {"samples of another size", to, floatFrom, &other, starts, kAbfInvalidParameters},
        {"a source being written", to, to, &h, starts, kAbfInvalidParameters},
        {"into a source", from, from, &in, starts, kAbfReadOnly},
        {"no starts", to, from, &in, nullptr, kAbfInvalidParameters},
        {"a number not open", to, 40, &in, starts, kAbfBadFileIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AbfErrorCode error = 0;
        // Starts at 7 so that the 0 expected below must have been stored by the refused call
        // itself.
        std::uint32_t appended = 7;
        EXPECT_EQ(
            abfAppendSweepsFrom(c.to, &h, c.from, c.header, 1, 2, c.starts, &appended, &error), 0);
        EXPECT_EQ(error, c.code);
        EXPECT_EQ(appended, 0u);
    }
    // None of the refused calls may have counted a sweep in the output's header.
    EXPECT_EQ(h.sweepTotal, 0);
    abfCloseFile(to);
    abfCloseFile(from);
    abfCloseFile(floatFrom);
}

}  // namespace
