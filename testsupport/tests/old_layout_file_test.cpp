/*
 * Pins the byte positions and number formats of the old-layout builder. The float conversion is
 * checked on its own first, since the layout test then uses it to compute an expected word.
 */
#include "testsupport/old_layout_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace testsupport {
namespace {

TEST(FloatToMbf, KnownEncodings) {
    struct Case {
        float value;
        std::uint32_t word;
    };
    // The top byte is the exponent, 0x81 for values from 1 up to 2, then come the sign bit and 23
    // fraction bits. So 10 = 1.25 * 2^3 has exponent 0x84 and fraction 0x200000. Negative zero and
    // denormals become 0, and infinity the largest finite word.
    const Case cases[] = {
        {0.0f, 0x00000000u},
        {1.0f, 0x81000000u},
        {-1.0f, 0x81800000u},
        {0.5f, 0x80000000u},
        {10.0f, 0x84200000u},
        {5.1f, 0x83233333u},
        {-0.0f, 0x00000000u},
        {std::numeric_limits<float>::denorm_min(), 0x00000000u},
        {std::numeric_limits<float>::infinity(), 0xFF7FFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(floatToMbf(c.value), c.word);
    }
}

TEST(OldLayoutFile, PlacesTheAreasOfEachLayout) {
    OldLayoutFile rec(OldLayout::LayoutRecording, 5.2f, OldFloats::FloatsMbf);
    rec.param(3, 2.0f).param(96, 1.5f).inputName(1, "Vm").inputUnits(15, "mV").comment("c");
    const ByteImage& r = rec.image();
    ASSERT_EQ(r.size(), kOldHeaderAreaBytes);
    EXPECT_EQ(r.u32(0), 0x84200000u);  // P[0] = 10 in MBF
    EXPECT_EQ(r.u32(12), floatToMbf(2.0f));
    EXPECT_EQ(r.f32(640), 1.5f);  // the later range stays IEEE
    EXPECT_EQ(r.text(490, 10), "Vm        ");
    EXPECT_EQ(r.text(896 + 15 * 8, 8), "mV      ");
    EXPECT_EQ(r.text(320, 2), "c ");

    OldLayoutFile stim(OldLayout::LayoutStimulation, 4.0f);
    stim.param(81, -2.5f).userList("1,2,3");
    const ByteImage& s = stim.image();
    EXPECT_EQ(s.f32(0), 1.0f);
    // Parameters from 80 on start at byte 576, so 81 is at 580 and, above, 96 at 576 + 16 * 4 =
    // 640.
    EXPECT_EQ(s.f32(576 + 4), -2.5f);
    EXPECT_EQ(s.text(512, 6), "1,2,3 ");
    // The recording layout refuses 85, although it took 3 and 96: its parameter numbers have a
    // gap.
    EXPECT_THROW(rec.param(85, 1.0f), std::out_of_range);
    EXPECT_THROW(stim.inputName(0, "x"), std::logic_error);
}

}  // namespace
}  // namespace testsupport
