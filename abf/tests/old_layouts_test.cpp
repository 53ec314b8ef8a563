// Both older layouts: the two float encodings, and truncated or hostile files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <random>

#include "old_files.h"

namespace {

using testsupport::OldFloats;
using testsupport::OldLayout;
using testsupport::OldLayoutFile;

constexpr std::size_t kBlock = 512;

// Rewrites a file in place: loops that write thousands of variants stay off the file system's
// slow path of freeing and reallocating every block.
void overwriteFile(const std::string& path, const testsupport::ByteImage& image) {
    // Opened without O_TRUNC, because truncating here would free the blocks that are meant to be
    // reused.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    const auto& bytes = image.data();
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    // Cuts off the tail that a longer previous image would otherwise leave behind the new bytes.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes.size())), 0);
    ::close(fd);
}

// One kind of file to vary; gapFree goes into parameter 14, which selects gap-free instead of
// event recording.
struct Base {
    const char* name;
    OldLayout layout;
    float version;
    float gapFree;
};
const Base kBases[] = {
    {"events 4.9", OldLayout::LayoutRecording, 4.9f, 0},
    {"events 5.2", OldLayout::LayoutRecording, 5.2f, 0},
    {"gap-free 5.0", OldLayout::LayoutRecording, 5.0f, 1},
    {"episodic 4.5", OldLayout::LayoutStimulation, 4.5f, 0},
    {"episodic 5.2", OldLayout::LayoutStimulation, 5.2f, 0},
};

// A valid file with two channels and three sweeps of 1024 samples, data from block 2 and an
// event sweep table at block 14 where the layout has one.
OldLayoutFile baseFile(const Base& b, OldFloats floats = OldFloats::FloatsIeee) {
    OldLayoutFile f(b.layout, b.version, floats);
    f.param(1, 2).param(2, 1024).param(3, 3).param(4, 100).param(47, 1).param(23, 2);
    if (b.layout == OldLayout::LayoutRecording) {
        // From 5.1 on parameter 11 counts blocks of 512 samples, before that single samples, so 2
        // and 1024 mean the same sweep length. The threshold sits just below 5.1 to match how the
        // reader divides the versions.
        f.param(11, b.version >= 5.0999f ? 2.0f : 1024.0f).param(14, b.gapFree);
        // A table entry takes 4 bytes, and its first word is the distance from the previous sweep
        // in sweep lengths; 1 means the sweeps follow without a gap.
        for (std::size_t s = 0; s < 3; ++s) f.image().putI16(14 * kBlock + 4 * s, 1);
    }
    // 3072 samples take 6144 bytes, or 12 blocks, so data from block 2 end exactly where block 14
    // begins.
    for (std::size_t i = 0; i < 3072; ++i)
        f.image().putI16(2 * kBlock + 2 * i, static_cast<std::int16_t>(i));
    f.image().resize(16 * kBlock);
    return f;
}

// Every parameter of the leading block carries a value, so a parameter left unconverted shows.
TEST(OldLayouts, MbfAndIeeeFilesGiveTheSameHeader) {
    for (const Base& b : kBases) {
        SCOPED_TRACE(b.name);
        OldLayoutFile files[2] = {baseFile(b, OldFloats::FloatsIeee),
                                  baseFile(b, OldFloats::FloatsMbf)};
        for (OldLayoutFile& f : files) {
            for (int n = 5; n < 80; ++n) {
                // These parameters decide the layout, mode and sweep length, so they keep their
                // values from the builder or baseFile; 22 is set below.
                if (n == 8 || n == 11 || n == 14 || n == 22 || n == 23 || n == 47) continue;
                // The values are multiples of a quarter, such as 3.25 for n = 5. Both encodings
                // hold them exactly, so the headers can be compared byte for byte.
                f.param(n, 0.75f + 0.5f * static_cast<float>(n));
            }
            f.param(22, 12);  // a tag block inside the file
        }
        const OldConversion ieee = convertOld(files[0]);
        const OldConversion mbf = convertOld(files[1]);
        ASSERT_TRUE(ieee.ok) << ieee.code;
        ASSERT_TRUE(mbf.ok) << mbf.code;
        EXPECT_EQ(ieee.header.legacyFloats, 0);
        EXPECT_EQ(mbf.header.legacyFloats, 1);
        AbfHeader fromMbf = mbf.header;
        // The flag that records the encoding is the one permitted difference. Fields the
        // conversion leaves alone agree because convertOldAt zeroes the header first.
        fromMbf.legacyFloats = 0;
        EXPECT_EQ(0, std::memcmp(&fromMbf, &ieee.header, sizeof fromMbf));
        EXPECT_EQ(ieee.header.sampleInterval, 100.0f);
    }
}

TEST(OldLayouts, TruncatedFilesFailCleanlyOrKeepWhatTheyHold) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("cut.dat");
    for (const Base& b : kBases) {
        const OldLayoutFile whole = baseFile(b, OldFloats::FloatsMbf);
        const std::size_t size = whole.image().size();
        overwriteFile(path, whole.image());
        // From the whole file down, so each cut only shortens it.
        for (std::size_t length = size + 1; length-- > 0;) {
            // Every length is tried through the header area, then only multiples of 61, which
            // gives odd and even cuts. For 8192 bytes the first cut is at 8174.
            if (length >= 1100 && length % 61 != 0) continue;
            SCOPED_TRACE(testing::Message() << b.name << " cut at " << length);
            ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
            const OldOpened opened = openAndReadAll(path);
            // openAndReadAll reports -1 for a header that no opened older file may have, so a
            // positive code also rules that out.
            EXPECT_TRUE(opened.ok || opened.code > 0);
            const OldConversion r = convertOldAt(path);
            if (length < 40) {
                EXPECT_FALSE(r.recognised);
                continue;
            }
            ASSERT_TRUE(r.recognised);
            if (length < 477) {  // parameters, comment and label area
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.code, kAbfHeaderReadError);
                continue;
            }
            // From 477 bytes on, the outcome depends on what the file still has to hold, but a
            // failure is accepted only while the cut lies before block 2, where the data can
            // begin.
            if (!r.ok) {
                EXPECT_EQ(r.code, kAbfHeaderReadError);
                EXPECT_LT(length, 1024u);
                continue;
            }
            const AbfHeader& h = r.header;
            // Whole samples left after the start of the data, less 8 bytes per sweep table entry.
            // A gap-free 5.0 file cut at 2013 bytes has no entries and its data at 1024, so (2013
            // - 1024) / 2 gives 494. The result is negative when the cut comes before the data,
            // hence the maximum with 0.
            const std::int64_t held =
                (static_cast<std::int64_t>(length) - 8 * std::int64_t{h.synchArrayTotal} -
                 512 * std::int64_t{h.dataSectionBlock}) /
                2;
            EXPECT_LE(h.acquiredSamples, std::max<std::int64_t>(held, 0));
            // Episodic files count whole sweeps only, so a partial last sweep must have been
            // dropped from both totals.
            if (h.operationMode == ModeEpisodic) {
                EXPECT_EQ(std::int64_t{h.sweepTotal} * h.samplesPerSweep, h.acquiredSamples);
            }
        }
    }
}

// Parameters and bytes that no recording software writes: every conversion either succeeds or
// reports a header error, and the sanitizer build sees no undefined behaviour.
TEST(OldLayouts, HostileParametersNeverCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Besides NaN and the infinities, the list has values around the limits of 16-bit and 32-bit
    // integers, where a careless conversion from float is undefined; 2147483520 is the largest
    // float below 2^31.
    const float hostile[] = {nan,    inf,      -inf,     1e30f,     -1e30f,  3e9f,
                             -3e9f,  65536.0f, 32768.0f, -32769.0f, -1.0f,   0.0f,
                             1e-30f, 0.5f,     3.0f,     5.1f,      4096.0f, 2147483520.0f};
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(20240611u);
    testsupport::ScratchDir dir;
    const std::string path = dir.file("hostile.dat");
    int converted = 0;
    for (int round = 0; round < 3000; ++round) {
        // Five bases and two encodings alternate independently, so ten rounds cover each pairing
        // once.
        const Base& b = kBases[round % std::size(kBases)];
        OldLayoutFile f =
            baseFile(b, round % 2 == 0 ? OldFloats::FloatsIeee : OldFloats::FloatsMbf);
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < changes; ++k) {
            const int n = static_cast<int>(random() % 160);
            // A skipped choice is not replaced, so a round may end up with fewer changes than
            // drawn, or none.
            if (n == 0 || n == 8 || (n >= 80 && n < 96 && b.layout == OldLayout::LayoutRecording))
                continue;
            // Raw bits reach patterns that no ordinary value gives, in either encoding.
            if (random() % 4 == 0 && n < 80)
                f.paramBits(n, static_cast<std::uint32_t>(random()));
            else
                f.param(n, hostile[random() % std::size(hostile)]);
        }
        if (random() % 3 == 0)
            f.image().putU8(random() % 1100, static_cast<std::uint8_t>(random()));
        // The remainder is smaller than the size, so this always shortens the file, possibly to
        // nothing.
        if (random() % 4 == 0) f.image().resize(random() % f.image().size());
        overwriteFile(path, f.image());
        const OldOpened opened = openAndReadAll(path);
        EXPECT_TRUE(opened.ok || opened.code > 0) << opened.code << " " << b.name;
        const OldConversion r = convertOldAt(path);
        if (!r.recognised) continue;
        if (r.ok) {
            ++converted;
            continue;
        }
        EXPECT_TRUE(r.code == kAbfHeaderReadError || r.code == kAbfNotAbfFile) << r.code;
    }
    // Without a minimum of successes the test would also pass if the reader refused nearly
    // everything.
    EXPECT_GT(converted, 100);
}

}  // namespace
