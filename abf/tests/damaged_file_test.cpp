// Damaged, truncated and hostile files: every one gets an error code or opens into something
// that reads safely; none is ever changed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "opened_file.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ByteImage;
using testsupport::HeaderLayout;
using testsupport::ScratchDir;
namespace field = testsupport::field;

// Two channels, three event sweeps, two tags: header, data at block 12, synch at block 13,
// tags at block 14.
AbfFixture eventFile() {
    // Three sweeps of 20 samples make 60 in total with both channels included, which is why an
    // acquired count of 59 below is one too few. Block 12 begins at 12 x 512 = 6144, right behind
    // the header.
    return AbfFixture()
        .mode(2)
        .channels(2)
        .samplesPerSweep(20)
        .synch({{0, 20}, {100, 20}, {200, 20}})
        .tags({{5, "first"}, {150, "second"}});
}

// Byte 6656. Each entry is a 32-bit start followed by a 32-bit length, 8 bytes together, so + 4 is
// the length of the first sweep, + 8 the start of the second and + 12 its length.
constexpr std::size_t kSynchAt = 13 * 512;

std::vector<std::uint8_t> le32(std::int32_t v) {
    ByteImage b;
    b.putI32(0, v);
    return b.data();
}

std::vector<std::uint8_t> f32(float v) {
    ByteImage b;
    b.putF32(0, v);
    return b.data();
}

// Reads every sweep, channel and start of an open file; each call succeeds or reports a code.
void readEverything(OpenedFile& f) {
    // The lower bound of 1 keeps a zero or negative length from a damaged header from turning into
    // an empty buffer or, once cast to size_t, an enormous one.
    const std::size_t perSweep =
        static_cast<std::size_t>(std::max<std::int32_t>(f.header.samplesPerSweep, 1));
    // Four bytes a sample is enough for float data and more than enough for two-byte data.
    std::vector<unsigned char> buffer(perSweep * 4);
    // Sweeps are numbered from 1, so 0 and sweeps + 1 are the nearest numbers outside the range,
    // and the calls are tried there too.
    for (std::uint32_t s = 0; s <= f.sweeps + 1; ++s) {
        AbfErrorCode error = 0;
        std::uint32_t value = 0;
        if (!abfReadSweep(f.number, &f.header, s, buffer.data(), &value, &error)) {
            EXPECT_NE(error, 0);
        }
        if (!abfSweepStart(f.number, &f.header, s, &value, &error)) {
            EXPECT_NE(error, 0);
        }
        // Likewise one step outside on each side of the 16 possible channels, 0 to 15. Channels
        // within that range which the file doesn't have are tried as well.
        for (int channel = -1; channel <= 16; ++channel) {
            if (!abfReadChannel(f.number, &f.header, channel, s, buffer.data(), &value, &error)) {
                EXPECT_NE(error, 0);
            }
        }
    }
}

TEST(DamagedFile, CorruptFieldsAreRefused) {
    ScratchDir dir;
    const ByteImage good = eventFile().build();
    // Each row overwrites one field of a valid file, so the code can be put down to that field. A
    // synch section that is absent or has a negative count gives kAbfNoSynchArray; one that is
    // present but points past the end or holds impossible entries gives kAbfCorruptSynch. In the
    // last row the second start drops from 100 to 0, level with the first.
    const struct {
        const char* name;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
        AbfErrorCode expected;
    } cases[] = {
        {"byte-reversed signature", 0, {' ', 'F', 'B', 'A'}, kAbfUnknownFileType},
        {"text file", 0, {'A', 'T', 'F', ' '}, kAbfUnknownFileType},
        {"version 2.5", field::kFileVersion, f32(2.5f), kAbfInvalidParameters},
        {"version not a number",
         field::kFileVersion,
         {0xFF, 0xFF, 0xFF, 0x7F},
         kAbfInvalidParameters},
        {"no samples", field::kAcquiredSamples, le32(0), kAbfInvalidParameters},
        {"negative samples", field::kAcquiredSamples, le32(-60), kAbfInvalidParameters},
        {"fewer samples than the sweeps hold", field::kAcquiredSamples, le32(59), kAbfCorruptSynch},
        {"no channels", field::kChannelCount, {0, 0}, kAbfInvalidParameters},
        {"negative channels", field::kChannelCount, {0xFF, 0xFF}, kAbfInvalidParameters},
        {"more channels than the sampling sequence holds",
         field::kChannelCount,
         {17, 0},
         kAbfInvalidParameters},
        {"512 channels", field::kChannelCount, {0x00, 0x02}, kAbfInvalidParameters},
        {"sweeps shorter than one scan", field::kSamplesPerSweep, le32(1), kAbfInvalidParameters},
        {"sweeps of no samples", field::kSamplesPerSweep, le32(0), kAbfInvalidParameters},
        {"data section at block 0", field::kDataSectionBlock, le32(0), kAbfInvalidParameters},
        {"data section before the file", field::kDataSectionBlock, le32(-1), kAbfInvalidParameters},
        {"synch section far past the end", field::kSynchArrayBlock, le32(0x7FFFFFFF),
         kAbfCorruptSynch},
        {"synch count past the end", field::kSynchArrayTotal, le32(0x7FFFFFFF), kAbfCorruptSynch},
        {"synch section absent", field::kSynchArrayBlock, le32(0), kAbfNoSynchArray},
        {"synch count negative", field::kSynchArrayTotal, le32(-1), kAbfNoSynchArray},
        {"negative sweep length", kSynchAt + 12, le32(-20), kAbfCorruptSynch},
        {"huge sweep length", kSynchAt + 4, le32(0x7FFFFFFF), kAbfCorruptSynch},
        {"sweep starts going back", kSynchAt + 8, le32(0), kAbfCorruptSynch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so damage doesn't build up from one to the next.
        ByteImage bad = good;
        bad.putBytes(c.offset, c.bytes.data(), c.bytes.size());
        std::string path = dir.file("bad.abf");
        testsupport::writeFileBytes(path, bad);
        OpenedFile f(path);
        EXPECT_EQ(f.ok, 0);
        EXPECT_EQ(f.error, c.expected);
        // A refused open must not hand out a file number.
        EXPECT_EQ(f.number, -1);
    }
}

TEST(DamagedFile, TruncatedAtEveryLength) {
    ScratchDir dir;
    // The only codes a cut file may be refused with. Another code, such as one for a failed read,
    // would mean that the open went past the end of the file before noticing the cut.
    const std::set<AbfErrorCode> expectedCodes = {kAbfUnknownFileType, kAbfInvalidParameters,
                                                  kAbfCorruptSynch, kAbfNoSynchArray};
    const struct {
        const char* name;
        AbfFixture fixture;
    } files[] = {
        {"event file", eventFile()},
        {"continuous file", AbfFixture().mode(3).channels(3).sampleCount(90).floatData()},
        {"older header layout",
         AbfFixture().layout(HeaderLayout::Old).samplesPerSweep(16).sweeps(3)},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::string path = dir.file("cut.abf");
        file.fixture.writeTo(path);
        // Shortest last, so each length is one truncation of the file before.
        for (auto length = static_cast<std::int64_t>(std::filesystem::file_size(path)); length >= 0;
             --length) {
            SCOPED_TRACE(length);
            // Length 0 is included, so the empty file is tried too. `length` is signed so that the
            // loop can step to -1 and stop; an unsigned one would wrap round and never end.
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
            OpenedFile f(path);
            // Either outcome is fine for a cut file. If it opens, each read has to succeed or
            // report a code; if not, the code must be among those expected.
            if (f.ok) {
                readEverything(f);
            } else {
                EXPECT_EQ(f.number, -1);
                EXPECT_TRUE(expectedCodes.count(f.error)) << f.error;
            }
        }
    }
}

TEST(DamagedFile, SourcesAreNeverChanged) {
    ScratchDir dir;
    // Listed before any file is opened and compared at the end, so a temporary file left behind by
    // reading would show up.
    const std::vector<std::string> before =
        testsupport::regularFilesIn(testsupport::tempDirectory());
    // Between them these take in event, gap-free and older-layout files, skipped samples, and
    // overlapping sweeps: {0, 10} and {5, 10} share samples 5 to 9, which matters to the
    // KeepOverlap pass.
    const AbfFixture fixtures[] = {
        eventFile(),
        AbfFixture().mode(3).channels(2).sampleCount(20000).skippedSamples(3),
        AbfFixture().mode(1).sampleCount(9000),
        AbfFixture().layout(HeaderLayout::Old).channels(4).sweeps(3),
        AbfFixture().mode(2).samplesPerSweep(10).synch({{0, 10}, {5, 10}}),
    };
    int n = 0;
    for (const AbfFixture& fixture : fixtures) {
        SCOPED_TRACE(n);
        std::string path = dir.file("source" + std::to_string(n++) + ".abf");
        fixture.writeTo(path);
        const std::vector<std::uint8_t> bytes = testsupport::readFileBytes(path);
        for (std::uint32_t flags : {0u, static_cast<std::uint32_t>(KeepOverlap),
                                    static_cast<std::uint32_t>(HeaderOnlyRead)}) {
            OpenedFile f(path, flags);
            ASSERT_EQ(f.ok, 1) << f.error;
            // With some flags part of these calls may fail, which readEverything accepts as long
            // as a code is given. What counts here is the state of the file afterwards.
            readEverything(f);
        }
        // Checked once after the three opens, byte for byte, so a change made under any of the
        // flags is caught.
        EXPECT_EQ(testsupport::readFileBytes(path), bytes);
    }
    EXPECT_EQ(testsupport::regularFilesIn(testsupport::tempDirectory()), before);
}

}  // namespace
