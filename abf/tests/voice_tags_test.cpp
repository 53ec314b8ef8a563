/*
 * Checks how abfCommitHeader turns pending voice tags into a section of the output file. The
 * fixture opens an output, appends one sweep and registers sound files with their descriptors; the
 * commit then writes the descriptor table followed by the sound data, compressing where asked
 * through a library loaded by name. One test compares the resulting bytes with a computed layout.
 * The other makes the second of three tags fail in several ways and checks that the file and the
 * caller's header are as before, that the list is dropped and that a second commit succeeds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "abf/io_faults.h"
#include "le_bytes.h"
#include "testsupport/byte_image.h"
#include "write_test_support.h"

namespace {

using namespace writetest;
using Bytes = std::vector<std::uint8_t>;

// The standard check value of CRC-32, taken over the ASCII digits 1 to 9.
constexpr std::uint32_t kKnownCrcOf123456789 = 0xCBF43926u;

// One sound to attach: skip bytes of filler come first in the file, and compression is what the
// descriptor asks for, not necessarily what ends up stored.
struct SoundFile {
    std::string name;
    std::size_t skip;  // bytes before the sound data
    Bytes data;
    std::int16_t compression;
};

// A descriptor whose carried bytes are all distinct, with the stored size and compression set.
Bytes descriptorFor(const SoundFile& sound, std::uint8_t seed) {
    Bytes d(kVoiceTagDescriptorSize);
    // The fixture passes seeds 0, 40 and 80, so with 32 bytes each the descriptors share no value
    // in these bytes, and a mix-up between tags is visible.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(seed + i);
    putLe32(d.data() + 8, static_cast<std::int32_t>(sound.data.size()));
    putLe16(d.data() + 16, sound.compression);
    return d;
}

// Expands pairs of count and value, the form the test compressor writes: 3, 'a', 1, 'b' gives
// "aaab". An odd last byte is ignored.
Bytes decodeRuns(const std::uint8_t* p, std::size_t n) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < n; i += 2) out.insert(out.end(), p[i], p[i + 1]);
    return out;
}

Bytes pattern(std::size_t n) {
    Bytes b(n);
    // i * 31 alone would repeat every 256 bytes; i / 7 breaks that, so byte 0 is 0 but byte 256 is
    // 36, and data copied from the wrong offset does not match.
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + i / 7);
    return b;
}

struct VoiceTagsTest : FileTest {
    ScopedIoFault fault;
    std::string path = dir.file("out.abf");
    int number = -1;
    AbfHeader header = newHeader(ModeEpisodic);
    std::vector<Bytes> descriptors;

    // Returns void because it uses ASSERT; after a failure in here the calling test still goes on.
    void openWith(const std::vector<SoundFile>& sounds, const char* library) {
        ASSERT_EQ(abfOpenForWriting(path.c_str(), &number, 0, &header, nullptr), 1);
        std::vector<std::int16_t> samples(700, 3);
        ASSERT_EQ(abfAppendSweep(number, &header, 0, samples.data(), 0, 700, nullptr), 1);
        // The library name belongs to the open file's record, so it is set after opening and
        // before the commit that uses it.
        fileOf(number)->voiceTags.compressionLibrary = library;
        for (const SoundFile& sound : sounds) {
            // The filler must not reach the output; a commit that ignored the skip would copy 0xEE
            // bytes.
            Bytes content(sound.skip, 0xEE);
            content.insert(content.end(), sound.data.begin(), sound.data.end());
            testsupport::writeFileBytes(dir.file(sound.name), content);
            descriptors.push_back(
                descriptorFor(sound, static_cast<std::uint8_t>(descriptors.size() * 40)));
            // The call gets a copy, so descriptors keeps the bytes as they were before the commit.
            unsigned char d[kVoiceTagDescriptorSize];
            std::memcpy(d, descriptors.back().data(), sizeof d);
            ASSERT_EQ(voiceTagAddPending(fileOf(number)->voiceTags, dir.file(sound.name).c_str(),
                                         static_cast<std::int32_t>(sound.skip), d),
                      1);
        }
    }
};

TEST_F(VoiceTagsTest, SectionHoldsDescriptorsThenTheSoundData) {
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const std::vector<SoundFile> sounds = {
        {"plain.snd", 100, pattern(20000), 0},
        {"packed.snd", 7, digits, 1},
        {"empty.snd", 50, {}, 1},  // nothing to compress: stored as is
    };
    openWith(sounds, ABF_TEST_IMPLODE_LIBRARY);
    ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);

    // Samples end at 6144 + 1400, the synch pair is at block 15, the section at block 16.
    EXPECT_EQ(header.voiceTagBlock, 16);
    EXPECT_EQ(header.voiceTagTotal, 3);
    testsupport::ByteImage file;
    file.data() = testsupport::readFileBytes(path);
    // With 512-byte blocks the table is at 8192, the plain data at 8192 + 96 = 8288, the packed
    // data at 28288, and the file ends at 28288 + 18 = 28306.
    const std::size_t table = 16 * kBlockSize;
    const std::size_t plainAt = table + 3 * kVoiceTagDescriptorSize;
    const std::size_t packedAt = plainAt + 20000;
    const std::size_t packedSize = 2 * digits.size();  // no byte repeats: one run each
    ASSERT_EQ(file.size(), packedAt + packedSize);

    struct Expected {
        std::size_t dataAt, written;
        std::int16_t compression;
        bool crcSet;
    };
    // The empty sound asked for compression but is recorded with compression 0, size 0 and no CRC;
    // its data position is the end of the file.
    const Expected expected[] = {{plainAt, 20000, 0, false},
                                 {packedAt, packedSize, 1, true},
                                 {packedAt + packedSize, 0, 0, false}};
    for (std::size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const std::size_t at = table + j * kVoiceTagDescriptorSize;
        // Starts from the descriptor as registered and replaces just the fields the commit fills
        // in, so the other bytes must come through unchanged.
        Bytes carried = descriptors[j];
        putLe32(carried.data() + 4, static_cast<std::int32_t>(expected[j].dataAt));
        putLe32(carried.data() + 12, static_cast<std::int32_t>(expected[j].written));
        putLe16(carried.data() + 16, expected[j].compression);
        // The CRC is that of the nine original digits, not of the 18 bytes stored.
        if (expected[j].crcSet) putLeU32(carried.data() + 24, kKnownCrcOf123456789);
        EXPECT_EQ(Bytes(file.data().begin() + at, file.data().begin() + at + 32), carried);
    }
    EXPECT_EQ(Bytes(file.data().begin() + plainAt, file.data().begin() + packedAt), sounds[0].data);
    EXPECT_EQ(decodeRuns(file.data().data() + packedAt, packedSize), digits);
    // A successful commit deletes the sound files, including the empty one.
    for (const SoundFile& sound : sounds) {
        EXPECT_FALSE(std::ifstream(dir.file(sound.name)).good()) << sound.name << " is left";
    }
}

TEST_F(VoiceTagsTest, FailedTagsRestoreTheFileAndDropTheList) {
    struct Case {
        const char* name;
        const char* library;
        Bytes data;
        bool removeSound;
        bool failWrite;
        AbfErrorCode reason;
    };
    // Content that makes the test compressor report failure.
    const Bytes refused = {'R', 'E', 'F', 'U', 'S', 'E', '!'};
    const Case cases[] = {
        {"no library", "libno-such-compressor.so", pattern(10), false, false, kAbfNoCompression},
        {"entry point missing", ABF_TEST_IMPLODE_PARTIAL_LIBRARY, pattern(10), false, false,
         kAbfNoCompression},
        {"compressor refuses", ABF_TEST_IMPLODE_LIBRARY, refused, false, false, kAbfTagReadError},
        {"sound file gone", ABF_TEST_IMPLODE_LIBRARY, pattern(10), true, false, kAbfTempFileFailed},
        {"disk full while compressing", ABF_TEST_IMPLODE_LIBRARY, pattern(5000), false, true,
         kAbfDiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the list and the header are reset before each new
        // output.
        descriptors.clear();
        header = newHeader(ModeEpisodic);
        // A good tag, the failing compressed one, and one that never gets its turn.
        openWith(
            {{"a.snd", 0, pattern(300), 0}, {"b.snd", 3, c.data, 1}, {"c.snd", 0, pattern(9), 0}},
            c.library);
        // Removed after registration, so adding the tag succeeds and the loss is first noticed by
        // the commit.
        if (c.removeSound) std::remove(dir.file("b.snd").c_str());
        const Bytes before = testsupport::readFileBytes(path);
        const AbfHeader callerBefore = header;
        // Writes of the commit: padding and the synch pair, padding and the descriptor table,
        // tag a's data and its descriptor; the next one is tag b's first compressed piece.
        if (c.failWrite) fault.failWrite(6, 5, true, "out.abf");
        AbfErrorCode error = 0;
        EXPECT_EQ(abfCommitHeader(number, &header, &error), 0);
        // The fault would go on failing writes, and the second commit below needs them to work.
        disarmIoFaults();
        // The caller gets the same code in every case; lastError holds the actual reason.
        EXPECT_EQ(error, kAbfDiskFull);
        EXPECT_EQ(fileOf(number)->lastError, c.reason);
        EXPECT_EQ(testsupport::readFileBytes(path), before);
        EXPECT_EQ(std::memcmp(&header, &callerBefore, sizeof header), 0);
        // The sound files are gone too, even c.snd, whose tag was never reached.
        EXPECT_TRUE(testsupport::regularFilesIn(dir.path()) == std::vector<std::string>{"out.abf"});

        ASSERT_EQ(abfCommitHeader(number, &header, nullptr), 1);
        EXPECT_EQ(header.voiceTagBlock, 0) << "the failed list is gone";
        EXPECT_EQ(header.voiceTagTotal, 0);
        abfCloseFile(number);
    }
}

}  // namespace
