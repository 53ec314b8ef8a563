/*
 * Drives the writing calls and compares three views of the outcome: the caller's header, the open
 * file's record behind its number, and the raw bytes on disk. A recording is opened, which writes
 * a provisional header, then takes sweeps and tags, and gets its section positions and final
 * counts on disk with the commit. Appends update the caller's header as they go, so a test must
 * pass the same header to the whole sequence. Injected faults are armed just before the call under
 * test and disarmed before the file is read back, so that the checks do not trip over them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "le_bytes.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/byte_image.h"
#include "write_test_support.h"

namespace {

using namespace writetest;
using testsupport::ByteImage;
using testsupport::field::kSynchArrayBlock;
using testsupport::field::kSynchArrayTotal;
using testsupport::field::kTagSectionBlock;
using testsupport::field::kTagTotal;

ByteImage fileImage(const std::string& path) {
    ByteImage image;
    image.data() = testsupport::readFileBytes(path);
    return image;
}

// Compares whole files, naming the first byte that differs rather than printing both.
::testing::AssertionResult sameBytes(const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected) {
    // Must come first: the mismatch call below takes no end for the expected bytes and would run
    // past them if they were fewer.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << "size " << actual.size() << ", expected " << expected.size();
    }
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (diff.first == actual.end()) return ::testing::AssertionSuccess();
    // The bytes are widened to int so that they print as numbers, not as characters.
    return ::testing::AssertionFailure() << "byte " << (diff.first - actual.begin()) << " is "
                                         << int{*diff.first} << ", expected " << int{*diff.second};
}

std::vector<std::int16_t> ramp(std::size_t n, int from) {
    std::vector<std::int16_t> v(n);
    std::iota(v.begin(), v.end(), static_cast<std::int16_t>(from));
    return v;
}

// Offsets of every block/count pair a written file must leave at 0 unless it wrote the section.
constexpr std::size_t kOtherSectionFields[] = {52, 56,  60,   64,   72,   76,  80,
                                               84, 104, 2048, 2052, 2056, 2060};

// The base class holds the scratch directory and is built first, so the path can be made from it
// here. Its teardown releases the file numbers, which lets tests end without closing.
struct WriteTest : FileTest {
    ScopedIoFault fault;
    std::string path = dir.file("out.abf");
    int number = -1;
    AbfHeader header = newHeader(ModeEpisodic);

    // A failed ASSERT in this helper, as in append, returns from the helper only; the test itself
    // runs on with the failure recorded.
    void open(std::uint32_t flags = 0) {
        ASSERT_EQ(abfOpenForWriting(path.c_str(), &number, flags, &header, nullptr), 1);
    }
    void append(const std::vector<std::int16_t>& samples, std::uint32_t start,
                std::uint32_t flags = 0) {
        ASSERT_EQ(abfAppendSweep(number, &header, flags, samples.data(), start,
                                 static_cast<std::uint32_t>(samples.size()), nullptr),
                  1);
    }
    // Reads the sweep table from the open file's record, so it works before a commit too. Each
    // entry is a start, a length in samples and the byte offset of its data after the header: 2000
    // samples of 2 bytes before a sweep give it offset 4000.
    std::vector<SynchEntry> entries() {
        SynchArray& synch = fileOf(number)->synch;
        std::vector<SynchEntry> all(synch.count());
        if (!all.empty()) {
            EXPECT_EQ(synch.get(0, synch.count(), all.data()), 1);
        }
        return all;
    }
};

// Starts from a header full of stale positions and counts, as one reused from another recording
// would have. The open must clear those, yet leave acquisition settings such as the pre-trigger
// length alone.
TEST_F(WriteTest, OpeningResetsEverySectionAndWritesTheProvisionalHeader) {
    header.acquiredSamples = 5000;
    header.sweepTotal = 5;
    header.skippedSamples = 3;
    header.dataSectionBlock = 20;
    // Filling with 7 makes the fields nonzero, so a field the open forgets shows up below.
    for (std::size_t at : kOtherSectionFields)
        std::memset(reinterpret_cast<char*>(&header) + at, 7, 4);
    header.tagSectionBlock = 30;
    header.tagTotal = 4;
    header.synchArrayBlock = 40;
    header.synchArrayTotal = 7;
    header.fileVersion = 1.4f;
    header.legacyFloats = 1;
    header.preTriggerSamples = 77;
    open();

    // The data begins right after the header: 12 blocks of 512 bytes are 6144.
    EXPECT_EQ(header.dataSectionBlock, 12);
    EXPECT_EQ(header.acquiredSamples, 0);
    EXPECT_EQ(header.sweepTotal, 0);
    EXPECT_EQ(header.skippedSamples, 0);
    EXPECT_EQ(header.tagSectionBlock, 0);
    EXPECT_EQ(header.tagTotal, 0);
    EXPECT_EQ(header.synchArrayBlock, 0);
    EXPECT_EQ(header.synchArrayTotal, 0);
    EXPECT_EQ(header.fileVersion, 1.65f);
    EXPECT_EQ(header.legacyFloats, 0);
    EXPECT_EQ(header.preTriggerSamples, 77);
    for (std::size_t at : kOtherSectionFields) {
        EXPECT_EQ(getLe32(reinterpret_cast<unsigned char*>(&header) + at), 0) << at;
    }
    // No commit has happened yet, so the file is the header alone and must already match the
    // caller's copy.
    auto bytes = testsupport::readFileBytes(path);
    ASSERT_EQ(bytes.size(), kHeaderSize);
    EXPECT_EQ(std::memcmp(bytes.data(), &header, kHeaderSize), 0);
}

TEST_F(WriteTest, FailedOpensLeaveNoFileAndNoNumber) {
    struct Case {
        const char* name;
        std::string path;
        const char* tmpdir;
        bool failHeader;
        AbfErrorCode error;
    };
    const Case cases[] = {
        {"missing directory", dir.file("no/such/dir.abf"), nullptr, false, kAbfCannotOpenFile},
        {"no temporary store", path, "/nonexistent/tmp", false, kAbfTempFileFailed},
        {"provisional header", path, nullptr, true, kAbfDiskFull},
    };
    // Taken before the loop changes the variable, so that each round can put a working directory
    // back.
    std::string tmp = testsupport::tempDirectory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tmpdir != nullptr) setenv("TMPDIR", c.tmpdir, 1);
        if (c.failHeader) fault.failWrite(0, 100, true, "out.abf");
        // Any value other than -1 would do; it proves that a failed open overwrites the caller's
        // number.
        int n = 5;
        AbfErrorCode error = 0;
        AbfHeader h = newHeader(ModeEpisodic);
        EXPECT_EQ(abfOpenForWriting(c.path.c_str(), &n, 0, &h, &error), 0);
        // Restored before the checks, so the next case starts with a usable temporary directory.
        setenv("TMPDIR", tmp.c_str(), 1);
        disarmIoFaults();
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(n, -1);
        EXPECT_TRUE(testsupport::regularFilesIn(dir.path()).empty());
        int next = -1;
        // If the failed open still held its number, the table would not hand out 0 here.
        ASSERT_EQ(allocateFile(nullptr, &next, nullptr), 1);
        EXPECT_EQ(next, 0) << "the number was given back";
        // Empties the table again, or the next case would see this number as taken.
        releaseFile(next);
    }
}

// Three episodic sweeps of 1000 samples (two channels, float) and two tags, decoded from the
// bytes alone.
TEST_F(WriteTest, CommittedEpisodicFileIsByteExact) {
    header = newHeader(ModeEpisodic, 1, 2, 1000);
    open();
    std::vector<float> samples(3000);
    // These values are exact in a float and all different, so a misplaced sample changes the
    // bytes.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f + static_cast<float>(i);
    const std::uint32_t starts[] = {0, 40000, 90000};
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(
            abfAppendSweep(number, &header, 0, samples.data() + s * 1000, starts[s], 1000, nullptr),
            1);
        EXPECT_EQ(header.sweepTotal, s + 1);
        EXPECT_EQ(header.acquiredSamples, (s + 1) * 1000);
    }
    const AbfTag tags[] = {makeTag(5, "one"), makeTag(95000, "two")};
    for (const AbfTag& tag : tags) ASSERT_EQ(abfAddTag(number, &header, &tag, nullptr), 1);
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);

    // 6144 + 12000 bytes of samples = 18144, padded to 18432 (block 36): 24 bytes of synch
    // pairs, padded to 18944 (block 37): 128 bytes of tags.
    ByteImage file = fileImage(path);
    // Sections start on 512-byte blocks, but the last one is not padded: two tags of 64 bytes end
    // the file at 19072.
    ASSERT_EQ(file.size(), 18944u + 128u);
    // Holds because the test changes no setting between the open and the commit; some fields are
    // stored as they were at the open.
    EXPECT_EQ(std::memcmp(file.data().data(), &header, kHeaderSize), 0);
    EXPECT_EQ(file.i32(testsupport::field::kDataSectionBlock), 12);
    EXPECT_EQ(std::memcmp(file.data().data() + kHeaderSize, samples.data(), 12000), 0);
    for (std::size_t at = 18144; at < 18432; ++at) ASSERT_EQ(file.u8(at), 0) << at;
    EXPECT_EQ(file.i32(kSynchArrayBlock), 36);
    EXPECT_EQ(file.i32(kSynchArrayTotal), 3);
    // A stored pair is only start and length, 8 bytes, without the offset kept in memory. Sweep 2
    // is at 18432 + 16 = 18448, and the table ends at 18456.
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(file.u32(18432 + s * 8), starts[s]);
        EXPECT_EQ(file.i32(18432 + s * 8 + 4), 1000);
    }
    for (std::size_t at = 18456; at < 18944; ++at) ASSERT_EQ(file.u8(at), 0) << at;
    EXPECT_EQ(file.i32(kTagSectionBlock), 37);
    EXPECT_EQ(file.i32(kTagTotal), 2);
    EXPECT_EQ(std::memcmp(file.data().data() + 18944, tags, sizeof tags), 0);
    EXPECT_EQ(file.i32(testsupport::field::kSweepTotal), 3);
    EXPECT_EQ(file.i32(testsupport::field::kAcquiredSamples), 3000);
    for (std::size_t at : kOtherSectionFields) EXPECT_EQ(file.i32(at), 0) << at;
}

TEST_F(WriteTest, ContinuousRecordingWithoutGapsHasNoSweepTable) {
    header = newHeader(ModeContinuous, 0, 1, 1024);
    // Leftover counts that a continuous recording does not use; the commit must bring both to 1.
    header.sweepsPerRun = 9;
    header.runsPerTrial = 4;
    open();
    for (std::uint32_t s = 0; s < 3; ++s) {
        append(ramp(1000, static_cast<int>(s * 1000)), s * 1000);
        // An unbroken recording counts as one sweep while it grows; the commit turns that into a
        // number of sweeps.
        EXPECT_EQ(header.sweepTotal, 1);
    }
    // A start inside what was written continues the recording too.
    append(ramp(500, 3000), 2500);
    EXPECT_TRUE(entries().empty());
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    EXPECT_EQ(header.acquiredSamples, 3500);
    EXPECT_EQ(header.sweepTotal, 4) << "3500 / 1024 rounded up";
    EXPECT_EQ(header.sweepsPerRun, 1);
    EXPECT_EQ(header.runsPerTrial, 1);
    EXPECT_EQ(header.synchArrayBlock, 0);
    // With no section after the samples there is no padding: 3500 samples of 2 bytes follow the
    // header.
    EXPECT_EQ(testsupport::readFileBytes(path).size(), kHeaderSize + 7000u);
}

TEST_F(WriteTest, ContinuousGapsStartNewSweeps) {
    header = newHeader(ModeContinuous, 0, 2, 1024);
    header.synchTimeUnit = 0;  // one unit per sample
    open();
    append(ramp(1000, 0), 0);
    append(ramp(1000, 0), 1000);
    // The first two appends end at 2000, so 5000 is beyond the end and closes them as one entry.
    append(ramp(500, 0), 5000);  // gap: the 2000 so far become sweep 1
    EXPECT_EQ(header.sweepTotal, 2);
    append(ramp(300, 0), 5500);                     // right after sweep 2
    append(ramp(200, 0), 5200);                     // inside sweep 2
    append(ramp(100, 0), 9000);                     // a new gap
    append(ramp(100, 0), 20000, ContinuePrevious);  // the caller says it continues
    EXPECT_EQ(header.sweepTotal, 3);
    // Sweep 2 gathers 500 + 300 + 200 = 1000 samples, and sweep 3 gathers 100 + 100. Its start
    // stays 9000, although the last append named 20000. The entries include the sweep still being
    // extended.
    std::vector<SynchEntry> expected = {{0, 2000, 0}, {5000, 1000, 4000}, {9000, 200, 6000}};
    EXPECT_EQ(entries(), expected);
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    EXPECT_EQ(header.synchArrayTotal, 3);
    EXPECT_EQ(header.sweepTotal, 3);
    EXPECT_EQ(header.acquiredSamples, 3200);
}

TEST_F(WriteTest, ContinuePreviousLengthensTheLastSweep) {
    open();
    append(ramp(100, 0), 0, ContinuePrevious);  // nothing to continue: a sweep of its own
    append(ramp(100, 0), 500);
    // The start given here is ignored: the 50 samples join the sweep at 500, although 0 lies
    // before it.
    append(ramp(50, 0), 0, ContinuePrevious);
    std::vector<SynchEntry> expected = {{0, 100, 0}, {500, 150, 200}};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(header.sweepTotal, 2);
    EXPECT_EQ(header.acquiredSamples, 250);
}

TEST_F(WriteTest, EpisodicFileWithoutSweepsCountsWholeSweeps) {
    open();
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    EXPECT_EQ(header.sweepTotal, 0);
    EXPECT_EQ(header.acquiredSamples, 0);
    EXPECT_EQ(testsupport::readFileBytes(path).size(), kHeaderSize);
}

TEST_F(WriteTest, FailedAppendChangesNothing) {
    open();
    append(ramp(1000, 0), 0);
    // Brings the table to 100 entries and the recording to 1000 + 99 * 10 = 1990 samples. The next
    // entry is then the one that needs the table's store.
    for (int i = 1; i < 100; ++i) append(ramp(10, 0), 1000u * i);
    struct Case {
        const char* name;
        const char* path;
    };
    // The samples themselves; the sweep table's store when its window of 100 must spill.
    for (const Case& c : {Case{"samples", "out.abf"}, Case{"sweep table", "synch"}}) {
        SCOPED_TRACE(c.name);
        // Size and header are taken before each fault, since a failed append must undo what it did
        // to the file as well as to the counts.
        const auto size = testsupport::readFileBytes(path).size();
        const AbfHeader before = header;
        fault.failWrite(0, 64, true, c.path);
        auto samples = ramp(1000, 0);
        AbfErrorCode error = 0;
        EXPECT_EQ(abfAppendSweep(number, &header, 0, samples.data(), 999999, 1000, &error), 0);
        disarmIoFaults();
        EXPECT_EQ(error, kAbfDiskFull);
        EXPECT_EQ(testsupport::readFileBytes(path).size(), size);
        EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0);
        EXPECT_EQ(fileOf(number)->sampleCount, 1990u);
        EXPECT_EQ(fileOf(number)->sweepCount, 100u);
        EXPECT_EQ(fileOf(number)->synch.count(), 100u);
    }
    // The same sweep is accepted once the fault is gone, and it becomes number 101, so neither
    // failure used up an entry.
    append(ramp(1000, 0), 999999);
    EXPECT_EQ(header.sweepTotal, 101);
}

TEST_F(WriteTest, WritingToReadOnlyFilesFails) {
    std::string source = dir.file("source.abf");
    testsupport::AbfFixture().writeTo(source);
    AbfHeader sourceHeader;
    int reading = openRaw(source, &sourceHeader);
    ASSERT_GE(reading, 0);
    // A file opened with this flag can take no sweeps, but its header can still be committed, as
    // the end of the test shows.
    open(NoSweeps);
    std::int16_t sample = 1;
    struct Case {
        const char* name;
        int number;
        AbfErrorCode error;
    };
    for (const Case& c :
         {Case{"reading", reading, kAbfReadOnly}, Case{"header only", number, kAbfReadOnly},
          Case{"not open", 40, kAbfBadFileIndex}}) {
        SCOPED_TRACE(c.name);
        AbfErrorCode error = 0;
        EXPECT_EQ(abfAppendSweep(c.number, &header, 0, &sample, 0, 1, &error), 0);
        EXPECT_EQ(error, c.error);
    }
    AbfErrorCode error = 0;
    EXPECT_EQ(abfCommitHeader(reading, &sourceHeader, &error), 0);
    EXPECT_EQ(error, kAbfReadOnly);
    // The refused append left no sample behind, so the committed file is the header alone.
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    EXPECT_EQ(testsupport::readFileBytes(path).size(), kHeaderSize);
}

TEST_F(WriteTest, SomeFieldsKeepTheirValuesFromTheOpen) {
    header.preTriggerSamples = 16;
    header.triggerThreshold = 1.5f;
    header.outputHoldingLevel[2] = -70.0f;
    header.telegraphExtraGain[3] = 2.0f;
    header.digitalSetting1584 = 6;
    open();
    append(ramp(1000, 0), 0);
    // Changes made after the open: the first five must not reach the file, while the sample
    // interval must. The commit therefore has to write something other than the caller's header as
    // it stands, without altering that header.
    header.preTriggerSamples = 99;
    header.triggerThreshold = 9.5f;
    header.outputHoldingLevel[2] = 10.0f;
    header.telegraphExtraGain[3] = 8.0f;
    header.digitalSetting1584 = 1;
    header.sampleInterval = 50.0f;
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    EXPECT_EQ(header.preTriggerSamples, 99) << "the caller's header keeps its values";

    AbfHeader onDisk;
    auto bytes = testsupport::readFileBytes(path);
    std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.preTriggerSamples, 16);
    EXPECT_EQ(onDisk.triggerThreshold, 1.5f);
    EXPECT_EQ(onDisk.outputHoldingLevel[2], -70.0f);
    EXPECT_EQ(onDisk.telegraphExtraGain[3], 2.0f);
    EXPECT_EQ(onDisk.digitalSetting1584, 6);
    EXPECT_EQ(onDisk.sampleInterval, 50.0f);
}

// Fails each write of a commit in turn (the file's sections and header) and the read-back of the
// provisional header: every time, the file is left exactly as the sweeps left it, and a second
// commit then gives the same file as one that never failed.
TEST_F(WriteTest, FailedCommitsRestoreTheFile) {
    // Builds the same recording each time, 3 sweeps and 12 tags under the same path, so that the
    // files of different rounds can be compared byte for byte.
    auto prepare = [&] {
        open();
        for (int s = 0; s < 3; ++s) append(ramp(1000, s), 2000u * s);
        for (int t = 0; t < 12; ++t) {
            AbfTag tag = makeTag(t, "tag");
            ASSERT_EQ(abfAddTag(number, &header, &tag, nullptr), 1);
        }
    };
    prepare();
    // The position is far beyond the writes of one commit, so none fails and the count tells how
    // many there are to fail later.
    fault.failWrite(1000000, 0, false, "out.abf");  // counts only
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
    const auto commitWrites = ioWriteCount();
    disarmIoFaults();
    const auto good = testsupport::readFileBytes(path);
    abfCloseFile(number);
    // Guards the loop below: were the writes not counted, it would run only its read case and
    // still pass.
    ASSERT_GE(commitWrites, 5u);

    // Runs once more than there are writes: with 5 writes, rounds 0 to 4 each fail one and round 5
    // fails the read.
    for (std::uint64_t k = 0; k <= commitWrites; ++k) {
        SCOPED_TRACE(k == commitWrites ? std::string("header read") : "write " + std::to_string(k));
        // The previous round's commit changed the header, so each round needs a fresh one to give
        // the same bytes.
        header = newHeader(ModeEpisodic);
        prepare();
        // Taken after the sweeps and tags but before the commit, as this is the state a failed
        // commit has to return to.
        const auto before = testsupport::readFileBytes(path);
        const AbfHeader callerBefore = header;
        if (k < commitWrites) {
            fault.failWrite(static_cast<std::uint32_t>(k), 10, false, "out.abf");
        } else {
            fault.failRead(0, "out.abf");
        }
        AbfErrorCode error = 0;
        EXPECT_EQ(abfCommitHeader(number, &header, &error), 0);
        disarmIoFaults();
        EXPECT_EQ(error, k < commitWrites ? kAbfDiskFull : kAbfReadError);
        EXPECT_TRUE(sameBytes(testsupport::readFileBytes(path), before));
        EXPECT_EQ(std::memcmp(&header, &callerBefore, sizeof header), 0);
        // Repeats the commit on the same open file, which shows that the failure left the sweeps
        // and tags in memory complete as well.
        ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
        EXPECT_TRUE(sameBytes(testsupport::readFileBytes(path), good));
        // Frees the number and the file before the next round opens the same path again.
        abfCloseFile(number);
    }
}

}  // namespace
