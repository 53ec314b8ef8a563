/*
 * Checks how the first bytes of a file are sorted into ABF, one of two older layouts, or unknown,
 * and how Microsoft binary floats (MBF) are converted. The helpers build starts of
 * kFileTypeProbeBytes bytes, with the numbers of the older layouts written as IEEE or MBF floats.
 * A table then runs recogniseFileStart over them and checks the type, the version and the float
 * kind it reports.
 */
#include "file_type.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "testsupport/byte_image.h"

namespace {

using testsupport::ByteImage;

std::uint32_t ieeeBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Inverse of msbinToIeee for ordinary values.
std::uint32_t mbfBits(float value) {
    // Zero needs its own case: the formula would give it exponent 2, whereas MBF marks zero by
    // exponent 0.
    if (value == 0.0f) return 0;
    std::uint32_t bits = ieeeBits(value);
    // MBF exponents are 2 higher than IEEE ones for the same value. 1.0f has 127, which becomes
    // 129, or 0x81, and the word is 0x81000000.
    std::uint32_t exponent = ((bits >> 23) & 0xFFu) + 2;
    // The exponent takes the top byte and the sign moves down to bit 23, just above the fraction,
    // so -1.0f becomes 0x81800000.
    return (exponent << 24) | ((bits >> 31) << 23) | (bits & 0x7FFFFFu);
}

// The first 40 bytes of an older file: P[0], P[1], P[2], P[8] as given, the rest 0.
ByteImage oldStart(float kind, float channels, float samples, float version, bool mbf = false) {
    ByteImage image(kFileTypeProbeBytes);
    // P[n] lies at byte 4n, which puts the version, P[8], at bytes 32 to 35.
    auto put = [&](int n, float v) { image.putU32(4 * n, mbf ? mbfBits(v) : ieeeBits(v)); };
    put(0, kind);
    put(1, channels);
    put(2, samples);
    put(8, version);
    return image;
}

ByteImage abfStart(const char* signature, float version) {
    ByteImage image(kFileTypeProbeBytes);
    image.putBytes(0, signature, 4);
    image.putF32(4, version);
    return image;
}

struct RecogniseCase {
    const char* name;
    ByteImage start;
    bool recognised;
    std::int16_t type;
    float version;
    std::int16_t legacyFloats;
};

TEST(FileType, RecognisesTheThreeKindsAndRejectsTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ByteImage abfGarbage = abfStart("ABF ", 1.83f);
    // Bytes 8 to 39, which is the rest of the start after the signature and the version.
    abfGarbage.fill(8, 32, 0xFF);
    const std::vector<RecogniseCase> cases = {
        {"abf", abfStart("ABF ", 1.65f), true, FileTypeAbf, 1.65f, 0},
        {"abf with anything after the version", abfGarbage, true, FileTypeAbf, 1.83f, 0},
        {"byte-reversed signature", abfStart(" FBA", 1.65f), false, 0, 0, 0},
        {"text file", abfStart("ATF\t", 1.0f), false, 0, 0, 0},
        {"stimulation layout", oldStart(1, 2, 1024, 5.2f), true, OldStimulationLayout, 5.2f, 0},
        {"recording layout", oldStart(10, 1, 512, 4.0f), true, OldRecordingLayout, 4.0f, 0},
        {"kind 0 is the recording layout", oldStart(0, 1, 512, 5.1f), true, OldRecordingLayout,
         5.1f, 0},
        {"mbf stimulation layout", oldStart(1, 1, 512, 4.0f, true), true, OldStimulationLayout,
         4.0f, 1},
        {"mbf recording layout", oldStart(10, 8, 2048, 3.3f, true), true, OldRecordingLayout, 3.3f,
         1},
        {"version 10 still accepted", oldStart(1, 1, 512, 10.0f), true, OldStimulationLayout, 10.0f,
         0},
        {"version above 10", oldStart(1, 1, 512, 10.5f), false, 0, 0, 0},
        {"nine channels", oldStart(1, 9, 512, 5.0f), false, 0, 0, 0},
        {"no channels", oldStart(1, 0, 512, 5.0f), false, 0, 0, 0},
        {"unknown kind", oldStart(2, 1, 512, 5.0f), false, 0, 0, 0},
        {"negative samples", oldStart(10, 1, -1, 5.0f), false, 0, 0, 0},
        {"implausibly many samples", oldStart(10, 1, 0x1p51f, 5.0f), false, 0, 0, 0},
        {"NaN channels", oldStart(10, nan, 512, 5.0f), false, 0, 0, 0},
        {"NaN kind", oldStart(nan, 1, 512, 5.0f), false, 0, 0, 0},
    };
    for (const RecogniseCase& c : cases) {
        SCOPED_TRACE(c.name);
        FileTypeInfo info;
        // A leftover value that must be overwritten even when the start is refused: those rows
        // expect type, version and legacyFloats to be 0.
        info.type = 99;
        EXPECT_EQ(recogniseFileStart(c.start.data().data(), c.start.size(), info), c.recognised);
        EXPECT_EQ(info.type, c.type);
        EXPECT_FLOAT_EQ(info.version, c.version);
        EXPECT_EQ(info.legacyFloats, c.legacyFloats);
    }
}

TEST(FileType, ShortStartIsNotRecognised) {
    ByteImage start = abfStart("ABF ", 1.65f);
    FileTypeInfo info;
    // The signature and version are intact here; the start is refused only because it is one byte
    // short.
    EXPECT_FALSE(recogniseFileStart(start.data().data(), kFileTypeProbeBytes - 1, info));
    EXPECT_FALSE(recogniseFileStart(nullptr, 0, info));
}

TEST(FileType, MsbinToIeee) {
    struct Case {
        std::uint32_t word;
        float value;
    };
    // 0x84200000 has exponent 0x84 - 2 = 130 in IEEE terms, so 2^3 x 1.25 = 10. In 0x01FFFFFF the
    // exponent would fall below zero, and in 0x00800000 it is 0 with the sign bit set; both come
    // out as 0.
    const Case cases[] = {
        {0x81000000u, 1.0f},  {0x81800000u, -1.0f}, {0x82200000u, 2.5f},
        {0x84200000u, 10.0f}, {0x01FFFFFFu, 0.0f},  {0x00800000u, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(msbinToIeee(c.word), c.value);
    }
}

}  // namespace
