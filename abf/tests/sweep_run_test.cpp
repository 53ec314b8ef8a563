// Runs of sweeps read straight into the caller's buffer: the values abfReadSweep gives, sweep by
// sweep, whatever the layout of the file, in one read per stretch of sweeps stored back to back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "abf/memory_files.h"
#include "abf/reader.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;
namespace field = testsupport::field;

constexpr unsigned char kGarbage = 0xA5;

// Every sweep of the file as abfReadSweep gives it, in slots of samplesPerSweep samples.
struct SweepSlots {
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> lengths;
};

SweepSlots sweepBySweep(const AbfReader& file, std::size_t slotBytes) {
    SweepSlots all;
    all.bytes.assign(file.sweepCount() * slotBytes, kGarbage);
    all.lengths.assign(file.sweepCount(), 0);
    for (std::uint32_t s = 1; s <= file.sweepCount(); ++s) {
        EXPECT_EQ(abfReadSweep(file.number(), &file.header(), s,
                               all.bytes.data() + (s - 1) * slotBytes, &all.lengths[s - 1]),
                  1);
    }
    return all;
}

std::size_t slotBytesOf(const AbfReader& file) {
    const AbfHeader& h = file.header();
    return static_cast<std::size_t>(h.samplesPerSweep) * (h.dataFormat != 0 ? 4 : 2);
}

struct Layout {
    const char* name;
    AbfFixture fixture;
    std::uint32_t sweeps;
    std::uint32_t readsForAll;  // reads of the whole file as one run
};

std::vector<Layout> layouts() {
    return {
        {"episodic int16", AbfFixture().sweeps(5), 5, 1},
        {"episodic float", AbfFixture().sweeps(4).floatData(), 4, 1},
        {"three channels", AbfFixture().channels(3).samplesPerSweep(96).sweeps(4), 4, 1},
        {"cut inside the last sweep",
         AbfFixture()
             .sweeps(4)
             .sampleCount(3 * 512 + 100)
             .patchI32(field::kAcquiredSamples, 4 * 512),
         4, 1},
        {"continuous, skipped samples, short last pseudo-sweep",
         AbfFixture().mode(3).skippedSamples(10).sampleCount(20000), 3, 1},
        // A short sweep ends a stretch: the next one starts a read of its own.
        {"oscilloscope sweeps of their own lengths",
         AbfFixture().mode(4).samplesPerSweep(100).synch(
             {{0, 100}, {500, 100}, {1000, 40}, {2000, 100}, {3000, 100}, {4000, 7}}),
         6, 2},
        // Read in pieces as long as the whole recording (447 samples): every event is short.
        {"variable-length events",
         AbfFixture().mode(1).samplesPerSweep(100).synch(
             {{0, 100}, {500, 100}, {1000, 40}, {2000, 100}, {3000, 100}, {4000, 7}}),
         6, 6},
        {"older layout", AbfFixture().layout(testsupport::HeaderLayout::Old).sweeps(3), 3, 1},
    };
}

class SweepRun : public ::testing::Test {
  protected:
    std::string write(const AbfFixture& fixture) {
        std::string path = dir.file("f.abf");
        fixture.writeTo(path);
        return path;
    }
    ScratchDir dir;
};

// Every run of every layout, against abfReadSweep; the buffer starts dirty, so missing zero
// fill after a short sweep shows.
TEST_F(SweepRun, EveryRunHoldsWhatEachSweepReadGives) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        AbfReader file(write(layout.fixture));
        ASSERT_TRUE(file.isOpen()) << file.error();
        ASSERT_EQ(file.sweepCount(), layout.sweeps);
        const std::size_t slot = slotBytesOf(file);
        const SweepSlots expected = sweepBySweep(file, slot);
        for (std::uint32_t first = 1; first <= file.sweepCount(); ++first) {
            for (std::uint32_t count = 1; first + count - 1 <= file.sweepCount(); ++count) {
                SCOPED_TRACE(testing::Message() << "sweeps " << first << " + " << count);
                std::vector<unsigned char> buffer(count * slot, kGarbage);
                std::vector<std::uint32_t> lengths(count, 99999);
                AbfErrorCode error = 0;
                ASSERT_EQ(file.readSweeps(first, count, buffer.data(), lengths.data(), &error), 1)
                    << error;
                const auto from = static_cast<std::ptrdiff_t>((first - 1) * slot);
                EXPECT_TRUE(
                    std::equal(buffer.begin(), buffer.end(), expected.bytes.begin() + from));
                EXPECT_TRUE(std::equal(lengths.begin(), lengths.end(),
                                       expected.lengths.begin() + (first - 1)));
            }
        }
    }
}

// One read of the file per stretch stored back to back, counted by the fault seam; the
// read-ahead window would have made it one per sweep.
TEST_F(SweepRun, AStretchOfSweepsIsOneRead) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        AbfReader file(write(layout.fixture));
        ASSERT_TRUE(file.isOpen());
        std::vector<unsigned char> buffer(file.sweepCount() * slotBytesOf(file));
        ScopedIoFault counting;
        counting.failRead(1000000, "f.abf");
        ASSERT_EQ(file.readSweeps(1, file.sweepCount(), buffer.data()), 1);
        EXPECT_EQ(ioReadCount(), layout.readsForAll);
    }
}

TEST_F(SweepRun, RefusalsAreThoseOfASweepRead) {
    AbfReader file(write(AbfFixture().sweeps(3)));
    ASSERT_TRUE(file.isOpen());
    AbfReader closed;
    std::vector<std::int16_t> buffer(4 * 512);
    const struct {
        AbfReader* file;
        std::uint32_t first;
        std::uint32_t count;
        AbfErrorCode expected;
    } cases[] = {
        {&file, 0, 1, kAbfSweepOutOfRange}, {&file, 4, 1, kAbfSweepOutOfRange},
        {&file, 2, 3, kAbfSweepOutOfRange}, {&file, 1, 0xFFFFFFFFu, kAbfSweepOutOfRange},
        {&closed, 1, 1, kAbfBadFileIndex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " + " << c.count);
        AbfErrorCode error = 0;
        EXPECT_EQ(c.file->readSweeps(c.first, c.count, buffer.data(), nullptr, &error), 0);
        EXPECT_EQ(error, c.expected);
    }
    // Nothing to read is not an error.
    EXPECT_EQ(file.readSweeps(1, 0, nullptr), 1);
}

TEST_F(SweepRun, AStoredSweepLongerThanTheBufferIsRefusedAsInASweepRead) {
    AbfReader file(write(AbfFixture().mode(4).samplesPerSweep(100).synch({{0, 100}, {500, 101}})));
    ASSERT_TRUE(file.isOpen());
    ASSERT_EQ(file.header().samplesPerSweep, 100);
    std::vector<std::int16_t> buffer(2 * 100 + 64);
    AbfErrorCode single = 0;
    EXPECT_EQ(abfReadSweep(file.number(), &file.header(), 2, buffer.data(), nullptr, &single), 0);
    AbfErrorCode run = 0;
    EXPECT_EQ(file.readSweeps(1, 2, buffer.data(), nullptr, &run), 0);
    EXPECT_EQ(run, single);
}

// The file loses its end after it was opened, or a read fails on the device: the run fails as
// a read of the sweep it reaches does, and the runs before that sweep still read.
TEST_F(SweepRun, AFailedReadFailsTheRunWith1006) {
    const std::string path = write(AbfFixture().sweeps(5));
    AbfReader file(path);
    ASSERT_TRUE(file.isOpen());
    std::filesystem::resize_file(path, 6144 + 2 * 1024 + 300);
    std::vector<std::int16_t> buffer(5 * 512);
    AbfErrorCode single = 0;
    EXPECT_EQ(abfReadSweep(file.number(), &file.header(), 3, buffer.data(), nullptr, &single), 0);
    EXPECT_EQ(single, kAbfReadError);
    AbfErrorCode error = 0;
    EXPECT_EQ(file.readSweeps(2, 3, buffer.data(), nullptr, &error), 0);
    EXPECT_EQ(error, kAbfReadError);
    EXPECT_EQ(file.readSweeps(1, 2, buffer.data(), nullptr, &error), 1);

    ScopedIoFault fault;
    fault.failRead(0, "f.abf");
    error = 0;
    EXPECT_EQ(file.readSweeps(1, 1, buffer.data(), nullptr, &error), 0);
    EXPECT_EQ(error, kAbfReadError);
}

// The engine asks the length of every listed sweep before a run: the system is asked for the
// source's size once, not once a sweep. A source that lost its end since still fails.
TEST(SweepLength, EverySweepsLengthAsksTheSizeOnce) {
    MemoryFiles files;
    const testsupport::ByteImage image = AbfFixture().samplesPerSweep(10).sweeps(1000).build();
    files.put("m.abf", image.data());
    AbfReader file("m.abf");
    ASSERT_TRUE(file.isOpen());
    const std::uint64_t before = files.calls().sizeQueries;
    for (std::uint32_t s = 1; s <= 1000; ++s) {
        std::uint32_t length = 0;
        ASSERT_EQ(abfSweepLength(file.number(), &file.header(), s, &length), 1);
        EXPECT_EQ(length, 10u);
    }
    EXPECT_EQ(files.calls().sizeQueries - before, 1u);

    AbfReader cut("m.abf");
    ASSERT_TRUE(cut.isOpen());
    files.put("m.abf", std::span(image.data()).first(6144 + 999 * 20 + 5));
    AbfErrorCode error = 0;
    EXPECT_EQ(abfSweepLength(cut.number(), &cut.header(), 1000, nullptr, &error), 0);
    EXPECT_EQ(error, kAbfReadError);
    EXPECT_EQ(abfSweepLength(cut.number(), &cut.header(), 999, nullptr, &error), 1);
}

}  // namespace
