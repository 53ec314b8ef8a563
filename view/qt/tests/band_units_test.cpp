// Bands in the channel's unit: the value axis, the title naming the channel, the channel picked
// by name, and the readout under a pointer.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "view_qt/band_painter.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 320;
// 10 V over 32768 counts through 0.5 mV/pA: one count is 0.6103515625 pA (within float).
constexpr double kPicoampsPerCount = 10.0 / 32768 / 0.0005;

BandResult draw(const TraceBand& band, int width = kWidth, int height = kHeight) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    return drawBand(painter, image.rect(), band);
}

TraceBand bandOf(const std::string& path) {
    TraceBand band;
    band.path = path;
    return band;
}

// Two channels sampled in the order 3, 0: channel 3 "Vm" in mV, channel 0 "Im" in pA. Sweep k
// (from 1) holds counts (k * 100 + i) on Im and -(k * 10) on Vm, 400 scans.
void writeTwoChannels(const std::string& path, std::int32_t scans = 400) {
    std::vector<std::int16_t> samples;
    for (int sweep = 1; sweep <= 3; ++sweep) {
        for (int i = 0; i < scans; ++i) {
            samples.push_back(static_cast<std::int16_t>(-10 * sweep));
            samples.push_back(static_cast<std::int16_t>(sweep * 100 + i % 1000));
        }
    }
    AbfFixture()
        .samplingSequence({3, 0})
        .channelName(0, "Im")
        .channelUnit(0, "pA")
        .channelName(3, "Vm")
        .channelUnit(3, "mV")
        .sampleInterval(25)
        .sweeps(3)
        .samplesPerSweep(2 * scans)
        .samples(samples)
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f)
        .gainChain(3, 0.01f, 10.0f)
        .writeTo(path);
}

TEST(BandUnits, ValuesTitleAndChannelCaption) {
    ScratchDir dir;
    writeTwoChannels(dir.file("two.abf"));
    AbfFixture().channelName(0, "Im").writeTo(dir.file("zero.abf"));  // a chain of zeros

    TraceBand units = bandOf(dir.file("two.abf"));
    units.channel = 0;
    BandResult r = draw(units);
    ASSERT_EQ(r.error, BandErrorNone) << r.errorText;
    EXPECT_EQ(r.channelTitle, "Im (pA)");
    EXPECT_EQ(channelCaption(r), "Im (pA), channel 0 of 2");
    EXPECT_EQ(r.channelNames, (std::vector<std::string>{"Vm", "Im"}));
    // Counts 100 .. 699 are about 61 .. 427 pA; the axis holds them with a little margin.
    EXPECT_LT(r.valueLow, 100 * kPicoampsPerCount);
    EXPECT_GT(r.valueLow, 30);
    EXPECT_GT(r.valueHigh, 699 * kPicoampsPerCount);
    EXPECT_LT(r.valueHigh, 470);

    units.storedCounts = true;
    r = draw(units);
    EXPECT_EQ(r.channelTitle, "Im (pA, ADC counts)");
    EXPECT_LT(r.valueLow, 100);
    EXPECT_GT(r.valueHigh, 699);
    EXPECT_LT(r.valueHigh, 740);

    r = draw(bandOf(dir.file("two.abf")));
    EXPECT_EQ(channelCaption(r), "Vm (mV), channel 3 of 2");

    r = draw(bandOf(dir.file("zero.abf")));
    EXPECT_EQ(channelCaption(r), "Im (ADC counts, no scale), channel 0 of 1");
}

TEST(BandUnits, ChannelPickedByNameWhereTheFileHasIt) {
    ScratchDir dir;
    writeTwoChannels(dir.file("two.abf"));
    AbfFixture().channelName(0, "Vm").writeTo(dir.file("one.abf"));
    const struct {
        std::string file;
        std::string name;
        int channel;
    } cases[] = {{"two.abf", "Im", 0},
                 {"two.abf", "Vm", 3},
                 {"two.abf", "Iclamp", 3},
                 {"one.abf", "Im", 0},
                 {"one.abf", "Vm", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + c.name);
        TraceBand band = bandOf(dir.file(c.file));
        band.channelName = c.name;
        EXPECT_EQ(draw(band).channel, c.channel);
    }
}

// The point where a value of a sample is drawn, as the band maps them.
QPoint pointOf(const BandResult& r, std::size_t sample, std::size_t span, double value) {
    const double x = r.plotArea.left() + static_cast<double>(sample) * r.plotArea.width() / span;
    const double y = r.plotArea.top() +
                     (r.valueHigh - value) / (r.valueHigh - r.valueLow) * (r.plotArea.height() - 1);
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

TEST(BandUnits, ReadoutUnderThePointer) {
    ScratchDir dir;
    // 400 scans fit the plot as points; 4000 are reduced to columns and the sample is read back.
    for (std::int32_t scans : {400, 4000}) {
        SCOPED_TRACE(scans);
        const std::string path = dir.file("r" + std::to_string(scans) + ".abf");
        writeTwoChannels(path, scans);
        TraceBand band = bandOf(path);
        band.channel = 0;
        const BandResult r = draw(band);
        ASSERT_EQ(r.error, BandErrorNone);
        const auto span = static_cast<std::size_t>(scans);

        // Near sweep 2 at sample 140 (7 ms at 50 us per scan; counts 340, 207.5 pA). With more
        // samples than pixels the pointer's pixel picks the sample nearest its time.
        const QPoint near2 = pointOf(r, 140, span, 340 * kPicoampsPerCount);
        const auto sample = static_cast<std::size_t>(std::lround(
            (near2.x() - r.plotArea.left()) * static_cast<double>(span) / r.plotArea.width()));
        EXPECT_EQ(sample, scans == 400 ? 140u : sample);
        EXPECT_LE(std::abs(static_cast<double>(sample) - 140), 10);
        std::optional<BandReadout> at = bandReadout(band, r, near2);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->sweep, 2u);
        EXPECT_EQ(at->sample, sample);
        EXPECT_NEAR(at->timeMs, sample * 0.05, 1e-9);
        EXPECT_NEAR(at->value, (200 + sample) * kPicoampsPerCount, 1e-3);
        char expected[128];
        std::snprintf(expected, sizeof expected, "r%d.abf  sweep 2  t = %.2f ms  Im = %.1f pA",
                      scans, sample * 0.05, (200 + sample) * kPicoampsPerCount);
        EXPECT_EQ(at->text, expected);
        if (scans == 400) {
            EXPECT_EQ(at->text, "r400.abf  sweep 2  t = 7.00 ms  Im = 207.5 pA");
        }

        // A little above sweep 3's trace: sweep 3.
        at = bandReadout(band, r, pointOf(r, 140, span, (300 + 140 + 20) * kPicoampsPerCount));
        ASSERT_TRUE(at);
        EXPECT_EQ(at->sweep, 3u);

        // In counts the same place reads counts.
        band.storedCounts = true;
        const BandResult counts = draw(band);
        at = bandReadout(band, counts, pointOf(counts, 140, span, 240));
        ASSERT_TRUE(at);
        EXPECT_EQ(at->sweep, 1u);
        EXPECT_EQ(at->text.substr(at->text.find("Im =")),
                  "Im = " + std::to_string(100 + at->sample) + " counts");

        // Outside the plot there is nothing to read.
        EXPECT_FALSE(bandReadout(band, counts, qRectOf(r.plotArea).topLeft() - QPoint(3, 3)));
    }
}

// Names and units are code page 1252 in the file and UTF-8 on the screen.
TEST(BandUnits, NamesAndUnitsInTheFilesCodePage) {
    ScratchDir dir;
    AbfFixture()
        .channelName(0, "R\xE9p\x01")
        .channelUnit(0, "\xB5V")
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f)
        .writeTo(dir.file("u.abf"));
    const BandResult r = draw(bandOf(dir.file("u.abf")));
    ASSERT_EQ(r.error, BandErrorNone) << r.errorText;
    EXPECT_EQ(r.channelNames, std::vector<std::string>{"R\xC3\xA9p?"});
    EXPECT_EQ(r.channelTitle, "R\xC3\xA9p? (\xC2\xB5V)");
}

// Six sweeps of 400 samples, sweep k holding k * 100 counts, the file cut 601 samples short: the
// recording ends inside sweep 5, after 199 of its samples.
TEST(BandUnits, TheSweepARecordingEndsInsideIsMarked) {
    ScratchDir dir;
    const std::string path = dir.file("cut.abf");
    std::vector<std::int16_t> samples;
    for (int sweep = 1; sweep <= 6; ++sweep) samples.insert(samples.end(), 400, sweep * 100);
    AbfFixture().sweeps(6).samplesPerSweep(400).samples(samples).writeTo(path);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2 * 601);

    const struct {
        std::string list;
        std::uint32_t incomplete;
    } cases[] = {{"", 5}, {"5", 5}, {"1..4", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        TraceBand band = bandOf(path);
        band.sweepList = c.list;
        band.storedCounts = true;
        const BandResult r = draw(band);
        ASSERT_EQ(r.error, BandErrorNone) << r.errorText;
        EXPECT_EQ(r.incompleteSweep, c.incomplete);
    }

    TraceBand band = bandOf(path);
    band.sweepList = "5";
    band.storedCounts = true;
    const BandResult r = draw(band);
    std::optional<BandReadout> at = bandReadout(band, r, pointOf(r, 20, 400, 500));
    ASSERT_TRUE(at);
    EXPECT_EQ(at->text, "cut.abf  sweep 5 (incomplete)  t = 2.0 ms  channel 0 = 500 counts");
    // Past its end the sweep has no value to read.
    EXPECT_FALSE(bandReadout(band, r, pointOf(r, 300, 400, 500)));
}

}  // namespace
