/*
 * Checks how a header's gain chain becomes a scale and offset per channel, and how these turn raw
 * counts into units. A table starts each case from the same good header, changes a few fields and
 * compares the result with values worked out by hand, or with the name of the field that makes
 * scaling impossible. Further tests cover channel numbers outside the arrays, the arithmetic of
 * toUnits alone, and files written by the fixture and read back in both header layouts.
 */
#include "abf/channel_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "abf/abf.h"
#include "opened_file.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::HeaderLayout;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The chain of a patch-clamp current channel: 0.5 mV/pA at the instrument, 10 V over 32768
// counts, so one count is 10 / 32768 / 0.0005 = 0.6103515625 pA.
std::unique_ptr<AbfHeader> plainChain() {
    // Both channels get a complete chain with the telegraph off and its gain at 1, so a case has
    // to set only the fields it is about.
    auto h = std::make_unique<AbfHeader>();
    abfInitHeader(h.get());
    h->channelCount = 2;
    h->samplingSequence[0] = 0;
    h->samplingSequence[1] = 1;
    h->adcRange = 10.0f;
    h->adcResolution = 32768;
    for (int c = 0; c < 2; ++c) {
        h->instrumentScaleFactor[c] = 0.0005f;
        h->signalGain[c] = 1.0f;
        h->programmableGain[c] = 1.0f;
        h->instrumentOffset[c] = 0.0f;
        h->signalOffset[c] = 0.0f;
        h->telegraphEnable[c] = 0;
        h->telegraphExtraGain[c] = 1.0f;
    }
    return h;
}

// The header holds 0.0005 as a float, which is not exactly that number, so results are compared
// with this within a relative 1e-6.
constexpr double kPlainScale = 0.6103515625;

// Changes only the fields that mark the layout; the telegraph arrays keep what they held. The
// assertion returns from this helper alone, so a case that fails here still runs on.
void olderRecord(AbfHeader& h) {
    h.headerVersion = 1.5f;
    h.headerSize = 2048;
    h.dataSectionBlock = 12;
    ASSERT_FALSE(isExtendedHeader(h));
}

TEST(ChannelUnits, HeaderFieldSetsGiveTheHandWorkedScale) {
    struct Case {
        const char* name;
        std::function<void(AbfHeader&)> change;
        // When false, the cases expect a scale of 1 and an offset of 0, which leaves counts
        // unchanged.
        bool scaled;
        double scale;   // units per count
        double offset;  // units
        // Whether a telegraph applies to channel 0. It is expected to be true even where the
        // telegraph's own gain is what breaks the chain.
        bool telegraph;
        // Name of the header field that prevents scaling, or null when the chain is whole.
        const char* brokenField;
    } cases[] = {
        {"plain chain", [](AbfHeader&) {}, true, kPlainScale, 0, false, nullptr},
        {"every gain and both offsets",
         [](AbfHeader& h) {
             // Gains multiply and divide the scale: 2 * 5 = 10, so 0.6103515625 becomes
             // 0.06103515625. The signal offset is taken from the instrument offset: 3 - 1 = 2.
             h.signalGain[0] = 2.0f;
             h.programmableGain[0] = 5.0f;
             h.instrumentOffset[0] = 3.0f;
             h.signalOffset[0] = 1.0f;
         },
         true, kPlainScale / 10, 2, false, nullptr},
        {"telegraph on for the channel",
         [](AbfHeader& h) {
             // The extra gain divides the scale like the other gains: 0.6103515625 / 20 =
             // 0.030517578125.
             h.telegraphEnable[0] = 1;
             h.telegraphExtraGain[0] = 20.0f;
         },
         true, kPlainScale / 20, 0, true, nullptr},
        {"telegraph value 2 is on as well",
         [](AbfHeader& h) {
             h.telegraphEnable[0] = 2;
             h.telegraphExtraGain[0] = 4.0f;
         },
         true, kPlainScale / 4, 0, true, nullptr},
        {"telegraph on for another channel",
         [](AbfHeader& h) {
             h.telegraphEnable[1] = 1;
             h.telegraphExtraGain[1] = 20.0f;
         },
         true, kPlainScale, 0, false, nullptr},
        {"telegraph off: its gain is not used", [](AbfHeader& h) { h.telegraphExtraGain[0] = 0; },
         true, kPlainScale, 0, false, nullptr},
        // A record in the older layout: its single-channel telegraph fields, not the arrays.
        {"older record, telegraph of this channel",
         [](AbfHeader& h) {
             // The arrays still say off with a gain of 1, so the division by 4 can come only from
             // the autosample fields.
             olderRecord(h);
             h.autosampleEnable = 1;
             h.autosampleChannel = 0;
             h.autosampleExtraGain = 4.0f;
         },
         true, kPlainScale / 4, 0, true, nullptr},
        {"older record, telegraph of another channel",
         [](AbfHeader& h) {
             olderRecord(h);
             h.autosampleEnable = 1;
             h.autosampleChannel = 1;
             h.autosampleExtraGain = 4.0f;
             // If the arrays were read here, the zero gain would break the chain and the case
             // would fail.
             h.telegraphEnable[0] = 1;  // stray bytes beyond the older record
             h.telegraphExtraGain[0] = 0;
         },
         true, kPlainScale, 0, false, nullptr},
        {"negative instrument scale inverts",
         [](AbfHeader& h) { h.instrumentScaleFactor[0] = -0.0005f; }, true, -kPlainScale, 0, false,
         nullptr},
        {"float32 data are in units",
         [](AbfHeader& h) {
             // The zero instrument scale would break an integer chain; here it must be ignored,
             // since the samples need no conversion.
             h.dataFormat = 1;
             h.instrumentScaleFactor[0] = 0;
         },
         true, 1, 0, false, nullptr},
        {"zero range", [](AbfHeader& h) { h.adcRange = 0; }, false, 1, 0, false, "adcRange"},
        {"NaN range", [](AbfHeader& h) { h.adcRange = static_cast<float>(kNaN); }, false, 1, 0,
         false, "adcRange"},
        {"zero resolution", [](AbfHeader& h) { h.adcResolution = 0; }, false, 1, 0, false,
         "adcResolution"},
        {"negative resolution", [](AbfHeader& h) { h.adcResolution = -32768; }, false, 1, 0, false,
         "adcResolution"},
        {"zero instrument scale", [](AbfHeader& h) { h.instrumentScaleFactor[0] = 0; }, false, 1, 0,
         false, "instrumentScaleFactor"},
        {"NaN instrument scale",
         [](AbfHeader& h) { h.instrumentScaleFactor[0] = static_cast<float>(kNaN); }, false, 1, 0,
         false, "instrumentScaleFactor"},
        {"zero signal gain", [](AbfHeader& h) { h.signalGain[0] = 0; }, false, 1, 0, false,
         "signalGain"},
        {"NaN signal gain", [](AbfHeader& h) { h.signalGain[0] = static_cast<float>(kNaN); }, false,
         1, 0, false, "signalGain"},
        {"zero programmable gain", [](AbfHeader& h) { h.programmableGain[0] = 0; }, false, 1, 0,
         false, "programmableGain"},
        {"infinite programmable gain",
         [](AbfHeader& h) { h.programmableGain[0] = static_cast<float>(kInf); }, false, 1, 0, false,
         "programmableGain"},
        {"telegraph on with a zero gain",
         [](AbfHeader& h) {
             h.telegraphEnable[0] = 1;
             h.telegraphExtraGain[0] = 0;
         },
         false, 1, 0, true, "telegraphExtraGain"},
        {"telegraph on with a NaN gain",
         [](AbfHeader& h) {
             h.telegraphEnable[0] = 1;
             h.telegraphExtraGain[0] = static_cast<float>(kNaN);
         },
         false, 1, 0, true, "telegraphExtraGain"},
        {"NaN instrument offset",
         [](AbfHeader& h) { h.instrumentOffset[0] = static_cast<float>(kNaN); }, false, 1, 0, false,
         "instrumentOffset"},
        {"infinite signal offset",
         [](AbfHeader& h) { h.signalOffset[0] = static_cast<float>(-kInf); }, false, 1, 0, false,
         "signalOffset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh header for each case, so that no change carries over to the next.
        std::unique_ptr<AbfHeader> h = plainChain();
        c.change(*h);
        const ChannelUnits units = channelUnits(*h, 0);
        EXPECT_EQ(units.channel, 0);
        EXPECT_EQ(units.scaled, c.scaled);
        // The tolerance is relative to the size of the scale; the absolute value keeps it positive
        // for the inverted channel.
        EXPECT_NEAR(units.scale, c.scale, std::abs(c.scale) * 1e-6);
        EXPECT_NEAR(units.offset, c.offset, 1e-9);
        EXPECT_EQ(units.telegraph, c.telegraph);
        // A null name becomes an empty string, so that the text is compared and not the pointers,
        // and null matches only null or empty.
        EXPECT_EQ(units.brokenField ? std::string(units.brokenField) : std::string(),
                  c.brokenField ? std::string(c.brokenField) : std::string());
        // Even a NaN or infinite field must not reach the converted samples. For the plain chain
        // the lowest 16-bit count gives -32768 * 0.6103515625 = -20000.
        EXPECT_TRUE(std::isfinite(toUnits(units, -32768)));
    }
}

TEST(ChannelUnits, ChannelsOutsideTheArraysHaveNoScale) {
    std::unique_ptr<AbfHeader> h = plainChain();
    // One number below the arrays and two beyond them; each must be refused without a scale, and
    // its counts pass through unchanged.
    for (int channel : {-1, 16, 1000}) {
        SCOPED_TRACE(channel);
        const ChannelUnits units = channelUnits(*h, channel);
        EXPECT_FALSE(units.scaled);
        EXPECT_EQ(toUnits(units, 123), 123);
    }
}

TEST(ChannelUnits, ToUnitsAppliesScaleThenOffset) {
    ChannelUnits units;
    units.scaled = true;
    units.scale = -0.5;
    units.offset = 10;
    // 4 * -0.5 + 10 = 8; adding the offset before scaling would give -7.
    EXPECT_EQ(toUnits(units, 4), 8);
    units.scaled = false;
    // With scaled off, the scale and offset still set above must both be ignored.
    EXPECT_EQ(toUnits(units, 4), 4);
}

// Through the reader: the entries follow the sampling order, and each channel's chain and
// telegraph is looked up by its physical number, in both header layouts.
TEST(ChannelUnits, OpenFileOutOfOrderSequenceInBothLayouts) {
    testsupport::ScratchDir dir;
    for (HeaderLayout layout : {HeaderLayout::Extended, HeaderLayout::Old}) {
        SCOPED_TRACE(layout == HeaderLayout::Extended ? "extended" : "older layout");
        const std::string path = dir.file("seq.abf");
        AbfFixture()
            .layout(layout)
            .samplingSequence({3, 0})
            .samplesPerSweep(8)
            .adc(10.0f, 32768)
            .gainChain(0, 0.0005f)                         // pA: 0.6103515625 per count
            .gainChain(3, 0.01f, 10.0f, 1.0f, 0.0f, 5.0f)  // mV at 100 mV/mV, 5 mV off
            .telegraph(3, 1, 2.0f)
            .writeTo(path);
        // Goes out of scope at the end of each pass, before the next layout is written to the same
        // path.
        OpenedFile file(path);
        ASSERT_TRUE(file.ok) << file.error;
        const std::vector<ChannelUnits> all = channelUnits(file.header);
        // Stops the test here on a wrong size, as the entries are indexed below.
        ASSERT_EQ(all.size(), 2u);
        // Entry 0 is the first channel sampled, physical channel 3, and entry 1 is channel 0. A
        // lookup by position would pick up the wrong chain for both.
        EXPECT_EQ(all[0].channel, 3);
        EXPECT_TRUE(all[0].scaled);
        EXPECT_TRUE(all[0].telegraph);
        // The instrument scale, gain and telegraph multiply to 0.01 * 10 * 2 = 0.2, so a count is
        // 10 / 32768 / 0.2 = 0.00152587890625 mV.
        EXPECT_NEAR(all[0].scale, 10.0 / 32768 / (0.01 * 10 * 2), 1e-9);
        // A signal offset of 5 with no instrument offset gives 0 - 5 = -5.
        EXPECT_NEAR(all[0].offset, -5, 1e-9);
        EXPECT_EQ(all[1].channel, 0);
        EXPECT_TRUE(all[1].scaled);
        // The telegraph set for channel 3 must not touch channel 0, whose scale stays that of the
        // plain chain.
        EXPECT_FALSE(all[1].telegraph);
        EXPECT_NEAR(all[1].scale, kPlainScale, kPlainScale * 1e-6);
    }
}

}  // namespace
