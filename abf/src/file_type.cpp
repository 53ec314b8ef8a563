/*
 * Decides what kind of data file a block of leading bytes belongs to. A signature settles the ABF
 * case at once; without one, the bytes are read as ten floats and accepted only if they make
 * plausible parameters of an older layout. Those floats may be in either of two encodings, so they
 * are first tried as IEEE and converted from MBF when a sign gives them away.
 */
#include "file_type.h"

#include <cmath>
#include <cstring>

#include "os_file.h"

namespace {

constexpr std::uint32_t kSignature = 0x20464241;          // "ABF " read little-endian
constexpr std::uint32_t kReversedSignature = 0x41424620;  // written on a big-endian machine
constexpr std::uint32_t kTextFileMark = 0x465441;         // "ATF" in the low three bytes
constexpr int kParameterCount = 10;

std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

float bitsToFloat(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// True when |x| < 2^maxExponent in the frexp sense; non-finite values never are.
bool exponentAtMost(float x, int maxExponent) {
    if (!std::isfinite(x)) return false;
    int exponent = 0;
    std::frexp(x, &exponent);
    return exponent <= maxExponent;
}

}  // namespace

// MBF exponents are 2 higher than IEEE ones and the sign sits below the exponent. For 10.0, stored
// as 0x84200000, exponent 132 becomes 130 and the mantissa bits stay. Exponents below 2 would wrap
// in the subtraction, so they give 0.
float msbinToIeee(std::uint32_t word) {
    const std::uint32_t exponent = word >> 24;
    if (exponent < 2) return 0.0f;
    const std::uint32_t sign = (word >> 23) & 1u;
    return bitsToFloat((sign << 31) | ((exponent - 2) << 23) | (word & 0x7FFFFFu));
}

bool recogniseFileStart(const std::uint8_t* bytes, std::size_t count, FileTypeInfo& info) {
    info = FileTypeInfo{};
    if (bytes == nullptr || count < kFileTypeProbeBytes) return false;

    const std::uint32_t first = le32(bytes);
    if (first == kReversedSignature) return false;
    if (first == kSignature) {
        info.type = FileTypeAbf;
        info.version = bitsToFloat(le32(bytes + 4));
        return true;
    }
    if ((first & 0xFFFFFFu) == kTextFileMark) return false;

    std::uint32_t words[kParameterCount];
    float p[kParameterCount];
    for (int i = 0; i < kParameterCount; ++i) {
        words[i] = le32(bytes + 4 * i);
        p[i] = bitsToFloat(words[i]);
    }
    // Limit 4 admits magnitudes below 16. MBF words pass too, as they look like tiny numbers when
    // read as IEEE.
    if (!exponentAtMost(p[0], 4) || !exponentAtMost(p[8], 4) || !exponentAtMost(p[1], 4) ||
        !exponentAtMost(p[2], 50)) {
        return false;
    }

    std::int16_t legacy = 0;
    // An MBF value of 0.5 or more has the top bit of its exponent byte set, which IEEE reads as a
    // minus sign. One negative value therefore means that all ten need converting.
    if (p[0] < 0.0f || p[8] < 0.0f) {
        for (int i = 0; i < kParameterCount; ++i) p[i] = msbinToIeee(words[i]);
        legacy = 1;
    }
    if (p[0] == 0.0f) p[0] = 10.0f;

    std::int16_t type = FileTypeNone;
    if (p[0] == 1.0f)
        type = OldStimulationLayout;
    else if (p[0] == 10.0f)
        type = OldRecordingLayout;
    else
        return false;

    if (!(p[1] >= 1.0f && p[1] <= 8.0f && p[2] >= 0.0f && p[8] >= 0.0f && p[8] <= 10.0f))
        return false;

    info.type = type;
    info.version = p[8];
    info.legacyFloats = legacy;
    return true;
}

bool detectFileType(OsFile& file, FileTypeInfo& info) {
    info = FileTypeInfo{};
    std::uint8_t start[kFileTypeProbeBytes];
    if (!file.seek(0, OsSeekBegin) || !file.read(start, sizeof start)) return false;
    return recogniseFileStart(start, sizeof start, info);
}
