#include "abf/writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "abf/memory_files.h"
#include "abf/output_file.h"
#include "abf/reader.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

// The header of a recording made by the fixture, as the reader gives it.
AbfHeader headerOf(const AbfFixture& fixture, const ScratchDir& dir) {
    const std::string path = dir.file("model.abf");
    fixture.writeTo(path);
    AbfReader model(path);
    EXPECT_TRUE(model.isOpen());
    return model.header();
}

struct Sweep {
    std::uint32_t start = 0;  // synch-time units
    std::uint32_t samples = 0;
};

int appendAll(AbfWriter& out, const std::vector<Sweep>& sweeps) {
    for (const Sweep& sweep : sweeps) {
        const std::vector<std::int16_t> samples(sweep.samples, 7);
        if (!abfAppendSweep(out.number(), &out.header(), 0, samples.data(), sweep.start,
                            sweep.samples))
            return 0;
    }
    return 1;
}

TEST(AbfWriter, GivesItsNumberBackWhenItGoesFinishedOrNot) {
    ScratchDir dir;
    const AbfHeader header = headerOf(AbfFixture().samplesPerSweep(16), dir);
    // More handles in a row than the library has numbers: each one frees its own.
    for (int i = 0; i < 2 * kMaxOpenFiles; ++i) {
        AbfWriter out(dir.file("out.abf"), header);
        ASSERT_TRUE(out.isOpen()) << i;
        ASSERT_EQ(appendAll(out, {{0, 16}}), 1);
        if (i % 2 == 0) continue;
        ASSERT_EQ(out.commitHeader(), 1);
        ASSERT_EQ(out.finish(), 1);
        EXPECT_FALSE(out.isOpen());
    }
    AbfReader back(dir.file("out.abf"));
    EXPECT_EQ(back.sweepCount(), 1u);
}

TEST(AbfWriter, WholeOrAbsentTakesTheNameOnlyWhenFinished) {
    ScratchDir dir;
    const AbfHeader header = headerOf(AbfFixture().samplesPerSweep(16), dir);
    const std::string path = dir.file("out.abf");
    const std::vector<std::uint8_t> old{'o', 'l', 'd'};
    testsupport::writeFileBytes(path, old);
    {
        AbfWriter out(path, header, BufferedWrites, WriteWholeOrAbsent);
        ASSERT_TRUE(out.isOpen());
        ASSERT_EQ(appendAll(out, {{0, 16}, {100, 16}}), 1);
        ASSERT_EQ(out.commitHeader(), 1);
        // Committed but not finished: the handle goes, and the partial file with it.
    }
    EXPECT_EQ(testsupport::readFileBytes(path), old);
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
              (std::vector<std::string>{"model.abf", "out.abf"}));

    AbfWriter out(path, header, BufferedWrites, WriteWholeOrAbsent);
    ASSERT_EQ(appendAll(out, {{0, 16}, {100, 16}}), 1);
    ASSERT_EQ(out.commitHeader(), 1);
    // A handle moved away owns the partial file; the one left behind holds nothing.
    AbfWriter moved = std::move(out);
    EXPECT_FALSE(out.isOpen());
    ASSERT_EQ(moved.finish(), 1);
    EXPECT_EQ(AbfReader(path).sweepCount(), 2u);
    EXPECT_EQ(testsupport::regularFilesIn(dir.path()),
              (std::vector<std::string>{"model.abf", "out.abf"}));
}

TEST(AbfWriter, AFailedOpenKeepsTheLibrarysCodeAndTheSystemsWords) {
    ScratchDir dir;
    const AbfHeader header = headerOf(AbfFixture(), dir);
    for (AbfWriteMode mode : {WriteInPlace, WriteWholeOrAbsent}) {
        AbfWriter out(dir.file("missing/out.abf"), header, 0, mode);
        EXPECT_FALSE(out.isOpen());
        EXPECT_EQ(out.error(), kAbfCannotOpenFile);
        EXPECT_EQ(out.number(), -1);
        EXPECT_EQ(out.reason().empty(), mode == WriteInPlace) << mode;
        EXPECT_EQ(out.finish(), 0);
    }
}

// A flush that fails, the final one or one made while the file was being written (of more than
// the write-back unit), keeps the old file under the name and says why; the system reports such
// an error once, so the final flush alone could miss it.
TEST(AbfWriter, AFailedFlushKeepsTheOldFile) {
    for (const std::uint32_t samples : {16u, 5u << 20}) {
        MemoryFiles files;
        files.put("model.abf", AbfFixture().samplesPerSweep(16).build().data());
        const AbfHeader header = AbfReader("model.abf").header();
        const std::vector<std::uint8_t> old{'o', 'l', 'd'};
        files.put("out.abf", old);
        files.failFlushes(1, EIO);
        {
            AbfWriter out("out.abf", header, BufferedWrites, WriteWholeOrAbsent);
            ASSERT_TRUE(out.isOpen());
            ASSERT_EQ(appendAll(out, {{0, samples}}), 1);
            ASSERT_EQ(out.commitHeader(), 1);
            AbfErrorCode code = 0;
            std::string reason;
            EXPECT_EQ(out.finish(&code, &reason), 0) << samples;
            EXPECT_EQ(code, kAbfDiskFull);
            EXPECT_EQ(reason, std::strerror(EIO));
        }
        EXPECT_EQ(files.bytes("out.abf"), old);
        EXPECT_EQ(files.names(), (std::vector<std::string>{"model.abf", "out.abf"}));
        EXPECT_EQ(files.openHandles(), 0u);
    }
}

// The count a commit gives is the reader's, pseudo-sweeps included, without reading the file.
TEST(AbfWriter, ItsSweepCountIsTheReadersOwn) {
    struct Case {
        const char* name;
        AbfFixture model;
        std::vector<Sweep> sweeps;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"episodic", AbfFixture().samplesPerSweep(64), {{0, 64}, {1000, 64}, {2000, 64}}, 3},
        {"fixed-length events",
         AbfFixture().mode(2).samplesPerSweep(64).synch({{0, 64}}),
         {{0, 64}, {1000, 64}},
         2},
        {"gap-free, one piece shorter than a pseudo-sweep", AbfFixture().mode(3), {{0, 300}}, 1},
        // 20000 samples back to back: no sweep table, pseudo-sweeps of 8192.
        {"gap-free, no gaps", AbfFixture().mode(3), {{0, 8000}, {8000, 12000}}, 3},
        // Two channels: pseudo-sweeps of 4096 scans; 10000 samples, a gap, 18000 samples.
        {"gap-free with a gap",
         AbfFixture().mode(3).channels(2),
         {{0, 10000}, {1000000, 18000}},
         5},
        // Three channels: 2730 scans a pseudo-sweep, which 8192 does not divide.
        {"three channels", AbfFixture().mode(3).channels(3), {{0, 3 * 6000}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const AbfHeader header = headerOf(c.model, dir);
        AbfWriter out(dir.file("out.abf"), header);
        ASSERT_TRUE(out.isOpen());
        EXPECT_EQ(out.sweepCount(), 0u);
        ASSERT_EQ(appendAll(out, c.sweeps), 1);
        ASSERT_EQ(out.commitHeader(), 1);
        const std::uint32_t predicted = out.sweepCount();
        ASSERT_EQ(out.finish(), 1);
        AbfReader back(dir.file("out.abf"));
        ASSERT_TRUE(back.isOpen());
        EXPECT_EQ(predicted, back.sweepCount());
        EXPECT_EQ(predicted, c.expected);
    }
}

}  // namespace
