// Known sweeps drawn into an image: the traces must be where their values say, in their sweep's
// colour, and nowhere else; problems are drawn as a text instead.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"
#include "view_qt/band_painter.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

// The default band size. It is narrower than the 4000 and 200'000 sample sweeps are long, so those
// put several samples into each pixel column.
constexpr int kWidth = 640;
constexpr int kHeight = 320;

// The image stays together with what drawBand reported because the checks need both: plotArea,
// valueLow and valueHigh tell at which pixel a sample has to show.
struct Drawn {
    QImage image;
    BandResult result;
};

// A band of a file; the rest as a caller leaves it by default.
TraceBand bandOf(const std::string& path, const std::string& list = "",
                 std::optional<int> channel = std::nullopt,
                 std::uint32_t maxSweeps = kMaxBandSweeps) {
    TraceBand band;
    band.path = path;
    band.sweepList = list;
    band.channel = channel;
    band.maxSweeps = maxSweeps;
    return band;
}

// Paints at one device pixel to a logical one, so coordinates in the result can be used directly
// as image pixels. Tests with another ratio set up their own image and painter.
Drawn draw(const TraceBand& band, int width = kWidth, int height = kHeight) {
    Drawn drawn{QImage(width, height, QImage::Format_RGB32), {}};
    drawn.image.fill(Qt::black);  // the band paints its own background
    QPainter painter(&drawn.image);
    drawn.result = drawBand(painter, drawn.image.rect(), band);
    return drawn;
}

// Compares exactly with each palette colour, so a pixel blended with the background would not
// count as trace.
bool isSweepColour(QRgb pixel) {
    for (std::size_t k = 0; k < sweepPaletteSize(); ++k) {
        if (pixel == sweepColour(k).rgb()) return true;
    }
    return false;
}

// Mirrors the drawing's own value mapping: valueHigh is the plot's top row and valueLow its bottom
// row, hence height - 1. With 201 rows and a range of -1 to 1, the value 0 lies 100 rows below the
// top. The two formulas have to change together.
double yOf(const BandResult& r, double value) {
    return r.plotArea.top() +
           (r.valueHigh - value) / (r.valueHigh - r.valueLow) * (r.plotArea.height() - 1);
}

// Samples share the full width, without the - 1 of the rows: with 500 pixels and 1000 samples,
// sample 30 starts 15 pixels from the left edge and the last sample stays short of the right one.
double xOf(const BandResult& r, std::size_t sample, std::size_t span) {
    return r.plotArea.left() + static_cast<double>(sample) * r.plotArea.width() / span;
}

// Every column of the plot: where the samples drawn near it put their values, the trace must be
// (in `colour`), and no sweep colour may be anywhere else in the column. Outside the plot there
// is no sweep colour at all.
void expectTraceFollows(const Drawn& d, const std::vector<double>& values, QRgb colour) {
    const BandResult& r = d.result;
    const std::size_t span = values.size();
    // Pixels from one sample to the next: 0.125 for 4000 samples on 500 pixels, but over 3 for 150
    // samples. It widens the search windows below, so that a column between two distant samples
    // still finds both.
    const double spacing = static_cast<double>(r.plotArea.width()) / span;
    int checked = 0;
    for (int x = r.plotArea.left() + 1; x < r.plotArea.right() - 1; ++x) {
        // Starting at plus and minus infinity means "no sample yet"; the first value found
        // replaces both ends.
        double low = std::numeric_limits<double>::infinity(), high = -low;
        const double perPixel = span / static_cast<double>(r.plotArea.width());
        const double near = x - r.plotArea.left();
        // A rough index window, so that not all samples are scanned for every column; the distance
        // check in the loop does the exact choice. On 500 pixels with 4000 samples, the column 100
        // from the left looks at samples 783 to 817. The clamp to 0 comes before the cast because
        // a negative double has no defined unsigned value.
        const auto first = static_cast<std::size_t>(std::max(0.0, (near - 2 - spacing) * perPixel));
        const auto last =
            std::min(span, static_cast<std::size_t>((near + 2 + spacing) * perPixel) + 1);
        for (std::size_t i = first; i < last; ++i) {
            // Allows a pixel and a half for rounding and for the reach back to the previous
            // column, plus one spacing for the line between samples.
            if (std::abs(xOf(r, i, span) - x) > 1.5 + spacing) continue;
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        // Past the last sample nothing is drawn at all.
        if (x > std::round(xOf(r, span - 1, span))) low = high = std::nan("");
        // False for an untouched infinite range as well as for NaN, since a comparison with NaN is
        // false. Such a column must hold no sweep colour at all.
        const bool drawn = low <= high;
        // High values have small y, so `high` gives the upper end. Two rows of slack absorb
        // rounding. Without a trace, the rows 0 to -1 form an empty range and every sweep-coloured
        // pixel counts as stray.
        const int top = drawn ? static_cast<int>(std::floor(yOf(r, high))) - 2 : 0;
        const int bottom = drawn ? static_cast<int>(std::ceil(yOf(r, low))) + 2 : -1;
        bool found = false;
        for (int y = r.plotArea.top(); y <= r.plotArea.bottom(); ++y) {
            const QRgb pixel = d.image.pixel(x, y);
            if (y >= top && y <= bottom) {
                found = found || pixel == colour;
            } else {
                // A fatal assertion leaves just this helper, so one misplaced trace gives one
                // message and not one for each pixel.
                ASSERT_FALSE(isSweepColour(pixel)) << "stray trace at x " << x << ", y " << y;
            }
        }
        if (!drawn) continue;
        ASSERT_TRUE(found) << "no trace at x " << x << " between y " << top << " and " << bottom;
        ++checked;
    }
    // Keeps the test from passing on nothing: if the expected range came out empty for most
    // columns, the loop above would have little to complain about.
    EXPECT_GT(checked, r.plotArea.width() / 2);
    for (int y = 0; y < d.image.height(); ++y) {
        for (int x = 0; x < d.image.width(); ++x) {
            if (r.plotArea.contains(x, y)) continue;
            ASSERT_FALSE(isSweepColour(d.image.pixel(x, y)))
                << "trace outside the plot at " << x << ", " << y;
        }
    }
}

// The value is computed from the index and the length, so a shape keeps its form at any sample
// count. Results must be whole numbers within 16 bits, as they are stored that way.
struct Shape {
    const char* name;
    std::size_t samples;
    std::function<double(std::size_t, std::size_t)> value;  // (i, samples)
};

// Each shape is stored in a file of one sweep, drawn, and compared with the very numbers that were
// stored. The step checks steep edges, the ramp the position in both directions, and the sines the
// turning points.
TEST(TraceBand, RampStepAndSineAreDrawnWhereTheirValuesAre) {
    ScratchDir dir;
    // Dense shapes are drawn per column, the short one as a line through its samples.
    const Shape shapes[] = {
        {"ramp", 4000, [](std::size_t i, std::size_t n) { return double(i) - double(n) / 2; }},
        {"step", 4000, [](std::size_t i, std::size_t n) { return i < n / 2 ? -1000.0 : 1000.0; }},
        {"sine", 200'000,
         [](std::size_t i, std::size_t n) {
             // Three periods between -8000 and 8000, rounded here so that the expected value is
             // exactly the one stored.
             return std::round(8000 * std::sin(6 * M_PI * i / n));
         }},
        {"short sine", 150,
         [](std::size_t i, std::size_t n) {
             return std::round(3000 * std::sin(2 * M_PI * i / n));
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::vector<double> values(shape.samples);
        std::vector<std::int16_t> stored(shape.samples);
        for (std::size_t i = 0; i < shape.samples; ++i) {
            values[i] = shape.value(i, shape.samples);
            // The cast loses nothing: the ramp, for example, runs from -2000 to 1999 in whole
            // steps.
            stored[i] = static_cast<std::int16_t>(values[i]);
        }
        const std::string path = dir.file(std::string(shape.name) + ".abf");
        AbfFixture()
            .samplesPerSweep(static_cast<std::int32_t>(shape.samples))
            .samples(stored)
            .sampleInterval(20)
            .writeTo(path);

        Drawn d = draw(bandOf(path));
        ASSERT_EQ(d.result.error, BandErrorNone) << d.result.errorText;
        EXPECT_EQ(d.result.sweepsDrawn, 1u);
        EXPECT_FALSE(d.result.cut);
        // An interval of 20 microseconds is 0.02 ms, so 4000 samples span 80 ms.
        EXPECT_DOUBLE_EQ(d.result.timeSpanMs, shape.samples * 0.02);
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        // Strictly outside the data, because the range is widened by a margin: the step's -1000 to
        // 1000 is drawn on an axis from -1100 to 1100.
        EXPECT_LT(d.result.valueLow, *low);
        EXPECT_GT(d.result.valueHigh, *high);
        expectTraceFollows(d, values, sweepColour(0).rgb());
    }
}

// Device pixels inked in the colour in column x of `image`: the lowest and highest row, or an
// empty range (low > high) when the column has none.
std::pair<int, int> inkedRows(const QImage& image, int x, QRgb colour) {
    int low = image.height(), high = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) != colour) continue;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    return {low, high};
}

// On a screen of 1.5 or 2 device pixels to a logical one, a steady trace is still one line:
// every device column across the plot is inked, and each column's ink touches its neighbour's.
TEST(TraceBand, ASteadyTraceHasNoGapsAtAnyPixelRatio) {
    ScratchDir dir;
    struct Case {
        const char* name;
        std::size_t samples;
    };
    // Reduced to column ranges, and few enough to be drawn as a line through the samples.
    const Case cases[] = {{"dense", 200'000}, {"sparse", 900}};
    for (const Case& c : cases) {
        std::vector<std::int16_t> stored(c.samples);
        for (std::size_t i = 0; i < c.samples; ++i)
            stored[i] =
                static_cast<std::int16_t>(std::lround(8000 * std::sin(2 * M_PI * i / c.samples)));
        const std::string path = dir.file(std::string(c.name) + ".abf");
        AbfFixture()
            .samplesPerSweep(static_cast<std::int32_t>(c.samples))
            .samples(stored)
            .writeTo(path);
        for (double ratio : {1.0, 1.5, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at ratio " + std::to_string(ratio));
            // The image is sized in device pixels, 960 by 480 at ratio 1.5, while drawBand below
            // still gets the logical rectangle. The scans after it therefore count device columns
            // and rows.
            QImage image(static_cast<int>(kWidth * ratio), static_cast<int>(kHeight * ratio),
                         QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::black);
            QPainter painter(&image);
            const BandResult result = drawBand(painter, QRect(0, 0, kWidth, kHeight), bandOf(path));
            // Painting is ended before the image is read back pixel by pixel.
            painter.end();
            ASSERT_EQ(result.error, BandErrorNone) << result.errorText;
            const QRgb colour = sweepColour(0).rgb();
            // The first device column wholly inside the plot: a logical left edge of 41 at ratio
            // 1.5 is 61.5, so 62. For the right end, right() + 1 is the edge just past the plot,
            // which is rounded down before stepping back one column.
            const int left = static_cast<int>(std::ceil(result.plotArea.left() * ratio));
            const int right =
                static_cast<int>(std::floor((result.plotArea.right() + 1) * ratio)) - 1;
            // A `first` of -1 means no inked column yet. From then on `last` and `previous`
            // describe the column before the current one, which both neighbour checks rely on.
            int first = -1, last = -1;
            std::pair<int, int> previous{0, -1};
            for (int x = 0; x < image.width(); ++x) {
                const std::pair<int, int> rows = inkedRows(image, x, colour);
                if (rows.first > rows.second) continue;
                ASSERT_GE(x, left) << "trace left of the plot";
                ASSERT_LE(x, right) << "trace right of the plot";
                if (first >= 0) {
                    // Columns without ink were skipped above, so a gap shows up here as a jump in
                    // x.
                    ASSERT_EQ(x, last + 1) << "no ink in device column " << x - 1;
                    // Neighbouring ranges have to overlap or adjoin: rows 10 to 12 followed by 13
                    // to 15 pass, followed by 14 to 15 they do not. The next line checks the same
                    // in the other direction.
                    EXPECT_LE(rows.first, previous.second + 1) << "columns apart at x " << x;
                    EXPECT_GE(rows.second, previous.first - 1) << "columns apart at x " << x;
                } else {
                    first = x;
                }
                last = x;
                previous = rows;
            }
            // The sweep spans the plot, less a column or so at each end.
            EXPECT_LE(first, left + static_cast<int>(ratio));
            // More slack than on the left, as the last sample lies one sample spacing before the
            // plot's right edge.
            EXPECT_GE(last, right - static_cast<int>(2 * ratio) - 1);
            // And it stays a sine: its top and bottom reach the value range's ends.
            int top = image.height(), bottom = -1;
            // The gap check above has already stopped the test if a column in between had no ink,
            // so each range read here is a real one.
            for (int x = first; x <= last; ++x) {
                const std::pair<int, int> rows = inkedRows(image, x, colour);
                top = std::min(top, rows.first);
                bottom = std::max(bottom, rows.second);
            }
            // yOf answers in logical rows and is scaled to device rows; the tolerance is two
            // logical pixels, 3 device rows at ratio 1.5.
            EXPECT_NEAR(top, yOf(result, 8000) * ratio, 2 * ratio);
            EXPECT_NEAR(bottom, yOf(result, -8000) * ratio, 2 * ratio);
        }
    }
}

TEST(TraceBand, SweepsAreOverlaidEachInItsColour) {
    ScratchDir dir;
    constexpr int kSweeps = 3, kSamples = 1000;
    const std::int16_t levels[kSweeps] = {-500, 0, 500};
    std::vector<std::int16_t> samples;
    // The sweeps lie one after the other in the file: 1000 samples of -500, then 1000 of 0, then
    // 1000 of 500.
    for (std::int16_t level : levels) samples.insert(samples.end(), kSamples, level);
    const std::string path = dir.file("levels.abf");
    AbfFixture().sweeps(kSweeps).samplesPerSweep(kSamples).samples(samples).writeTo(path);

    Drawn d = draw(bandOf(path));
    ASSERT_EQ(d.result.sweepsDrawn, 3u);
    // Any column inside the plot would do for flat traces. The same x serves the second picture
    // too: sweeps 3 and 1 keep the range of -500 to 500, so the axis labels and the plot stay the
    // same.
    const int x = qRectOf(d.result.plotArea).center().x();
    for (int k = 0; k < kSweeps; ++k) {
        const int y = static_cast<int>(std::lround(yOf(d.result, levels[k])));
        EXPECT_EQ(d.image.pixel(x, y), sweepColour(static_cast<std::size_t>(k)).rgb()) << k;
    }
    // The list's order picks the colours: the first listed sweep gets the first colour.
    d = draw(bandOf(path, "3,1"));
    ASSERT_EQ(d.result.sweepsDrawn, 2u);
    // Sweep 3, at 500, is listed first and takes colour 0; sweep 1, at -500, follows with colour
    // 1. Numbering colours by sweep would fail here.
    EXPECT_EQ(d.image.pixel(x, static_cast<int>(std::lround(yOf(d.result, 500)))),
              sweepColour(0).rgb());
    EXPECT_EQ(d.image.pixel(x, static_cast<int>(std::lround(yOf(d.result, -500)))),
              sweepColour(1).rgb());
}

TEST(TraceBand, AtMostTheBoundOfSweepsIsDrawnAndTheCutIsReported) {
    ScratchDir dir;
    const std::string path = dir.file("many.abf");
    AbfFixture().sweeps(60).samplesPerSweep(16).writeTo(path);
    // One selection with its two limits, a count of sweeps and a total of samples, and the
    // outcome: how many sweeps are drawn, how many the list selects, and whether a limit left some
    // out.
    struct Case {
        const char* list;
        std::uint32_t maxSweeps;
        std::uint64_t budget;  // samples
        std::uint32_t drawn, selected;
        bool cut;
    };
    // Q2 takes every second sweep, so 30 of 60, and X2..59 removes all but the first and last.
    // With 16 samples a sweep, a budget of 127 holds seven sweeps (112 samples) and not an eighth,
    // while a budget of 5 is below a single sweep and still draws one of the three.
    const Case cases[] = {
        {"", kMaxBandSweeps, kBandSampleBudget, 50, 60, true},
        {"1..60Q2", kMaxBandSweeps, kBandSampleBudget, 30, 30, false},
        {"10..1", 5, kBandSampleBudget, 5, 10, true},
        {"7", kMaxBandSweeps, kBandSampleBudget, 1, 1, false},
        {"1..60,X2..59", kMaxBandSweeps, kBandSampleBudget, 2, 2, false},
        {"55..", kMaxBandSweeps, kBandSampleBudget, 6, 6, false},
        // Long sweeps: as many as the budget holds, but always one.
        {"", kMaxBandSweeps, 7 * 16 + 15, 7, 60, true},
        {"3..5", kMaxBandSweeps, 5, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TraceBand band = bandOf(path, c.list, std::nullopt, c.maxSweeps);
        // Set afterwards, since bandOf has no parameter for it.
        band.sampleBudget = c.budget;
        Drawn d = draw(band);
        ASSERT_EQ(d.result.error, BandErrorNone) << d.result.errorText;
        EXPECT_EQ(d.result.sweepsDrawn, c.drawn);
        EXPECT_EQ(d.result.sweepsSelected, c.selected);
        EXPECT_EQ(d.result.cut, c.cut);
    }
}

TEST(TraceBand, ProblemsAreDrawnAsTextInsteadOfTraces) {
    ScratchDir dir;
    AbfFixture().sweeps(4).samplesPerSweep(64).writeTo(dir.file("good.abf"));
    // A fixed byte pattern rather than random data, so a failure can be repeated.
    std::vector<std::uint8_t> junk(3000);
    for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 37 + 11);
    testsupport::writeFileBytes(dir.file("junk.abf"), junk);
    // Claims far more samples than it holds in a sweep of absurd length.
    AbfFixture()
        .samplesPerSweep(64)
        .patchI32(testsupport::field::kSamplesPerSweep, 0x7fffffff)
        .writeTo(dir.file("huge.abf"));

    // An empty `text` is found in every string, so for those cases only the error kind and the
    // presence of some message are checked.
    struct Case {
        TraceBand band;
        BandError error;
        std::string text;  // part of the drawn text
    };
    // The scratch directory itself is passed as a file in one case. The list with a zero byte
    // needs its explicit length of 3, or the string would end at that byte, and its literal is
    // split so that the 2 is not read as part of the octal escape.
    const Case cases[] = {
        {bandOf(dir.file("missing.abf")), BandErrorFile, "missing.abf"},
        {bandOf(dir.file("junk.abf")), BandErrorFile, "junk.abf"},
        {bandOf(dir.file("huge.abf")), BandErrorFile, ""},
        {bandOf(dir.path()), BandErrorFile, ""},
        {bandOf(dir.file("good.abf"), "0..3"), BandErrorList,
         "invalid sweep list \"0..3\" (the file has sweeps 1..4)"},
        {bandOf(dir.file("good.abf"), "1;2"), BandErrorList, "invalid sweep list"},
        {bandOf(dir.file("good.abf"), std::string("1\0"
                                                  "2",
                                                  3)),
         BandErrorList, ""},
        {bandOf(dir.file("good.abf"), "", 2), BandErrorChannel,
         "channel 2 is not sampled (channels: 0)"},
        {bandOf(dir.file("good.abf"), "", -1), BandErrorChannel, "channel -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band.path + ":" + c.band.sweepList);
        Drawn d = draw(c.band);
        EXPECT_EQ(d.result.error, c.error);
        EXPECT_NE(d.result.errorText.find(c.text), std::string::npos) << d.result.errorText;
        EXPECT_FALSE(d.result.errorText.empty());
        EXPECT_EQ(d.result.sweepsDrawn, 0u);
        bool reddish = false, trace = false;
        for (int y = 0; y < d.image.height(); ++y) {
            for (int x = 0; x < d.image.width(); ++x) {
                const QColor pixel(d.image.pixel(x, y));
                // Tested by thresholds, since smoothed letters blend the error colour with the
                // background. The palette's own red, 0xffd62728, would pass as well, which is why
                // sweep colours are looked for separately.
                reddish = reddish || (pixel.red() > 120 && pixel.green() < 90 && pixel.blue() < 90);
                trace = trace || isSweepColour(pixel.rgb());
            }
        }
        EXPECT_TRUE(reddish) << "the problem is not written in the band";
        EXPECT_FALSE(trace);
    }
}

TEST(TraceBand, FloatValuesWithoutAValueLeaveGaps) {
    ScratchDir dir;
    std::vector<float> samples(100);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i);
    // NaN and infinity both count as missing. They lie apart, so that there are plain samples
    // between the two gaps.
    samples[50] = std::numeric_limits<float>::quiet_NaN();
    samples[60] = std::numeric_limits<float>::infinity();
    const std::string path = dir.file("float.abf");
    AbfFixture().floatData().samplesPerSweep(100).floatSamples(samples).writeTo(path);

    Drawn d = draw(bandOf(path));
    ASSERT_EQ(d.result.error, BandErrorNone) << d.result.errorText;
    // The range comes from the finite samples alone, 0 to 99, widened by 5 percent or 4.95 at each
    // end. An infinity let into it would make the whole axis useless.
    EXPECT_NEAR(d.result.valueLow, -0.05 * 99, 1e-6);
    EXPECT_NEAR(d.result.valueHigh, 99 * 1.05, 1e-6);
    // No line through the missing sample: nothing drawn half way between 49 and 51.
    const int x = static_cast<int>(std::lround(xOf(d.result, 50, 100)));
    const int y = static_cast<int>(std::lround(yOf(d.result, 50)));
    for (int dy = -1; dy <= 1; ++dy) EXPECT_FALSE(isSweepColour(d.image.pixel(x, y + dy)));
    // The counterpart to the check above: sample 30 does show at its computed place, so the empty
    // spot at 50 is not just a wrong coordinate.
    EXPECT_EQ(d.image.pixel(static_cast<int>(std::lround(xOf(d.result, 30, 100))),
                            static_cast<int>(std::lround(yOf(d.result, 30)))),
              sweepColour(0).rgb());
}

TEST(TraceBand, TheChosenChannelIsDrawn) {
    ScratchDir dir;
    // Two channels sampled as (3, 0): channel 3 holds 1000, channel 0 holds -1000.
    std::vector<std::int16_t> samples;
    // Samples of the two channels alternate in the order of the sampling sequence. The 500 pairs
    // make the 1000 samples per sweep, which count both channels together.
    for (int i = 0; i < 500; ++i) samples.insert(samples.end(), {1000, -1000});
    const std::string path = dir.file("two.abf");
    AbfFixture()
        .samplingSequence({3, 0})
        .samplesPerSweep(1000)
        .samples(samples)
        .channelName(3, "Vm")
        .channelUnit(3, "mV")
        .writeTo(path);
    struct Case {
        std::optional<int> channel;
        double value;
    };
    // Without a choice the first channel sampled is drawn, here 3, and not the lowest number.
    for (const Case& c : {Case{std::nullopt, 1000}, Case{3, 1000}, Case{0, -1000}}) {
        Drawn d = draw(bandOf(path, "", c.channel));
        ASSERT_EQ(d.result.error, BandErrorNone) << d.result.errorText;
        EXPECT_LT(d.result.valueLow, c.value);
        EXPECT_GT(d.result.valueHigh, c.value);
        // A flat trace at 1000 gets an axis of 950 to 1050. Had samples of the other channel
        // slipped in, the range would be over 2000 wide.
        EXPECT_LT(d.result.valueHigh - d.result.valueLow, 200);
    }
}

TEST(TraceBand, BandsStackAndTinyAreasDrawNoTraces) {
    ScratchDir dir;
    const std::string path = dir.file("a.abf");
    AbfFixture().sweeps(2).samplesPerSweep(100).writeTo(path);
    // Left unfilled, because this test looks only at the reported results and reads no pixel.
    QImage image(400, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    std::vector<BandResult> results =
        drawBands(painter, image.rect(), {bandOf(path), bandOf(path, "2"), bandOf("nope")});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].sweepsDrawn, 2u);
    EXPECT_EQ(results[1].sweepsDrawn, 1u);
    EXPECT_EQ(results[2].error, BandErrorFile);
    EXPECT_LT(results[0].plotArea.bottom(), results[1].plotArea.top());
    // Three bands share 600 rows, so the second has to end within the first 400. The missing file
    // in the third must not disturb the other two.
    EXPECT_LE(results[1].plotArea.bottom(), 400);
    // An empty area, one too low and one too narrow for a plot. Lack of room is not a problem to
    // report: no sweep is drawn and the error stays unset.
    for (QRect tiny : {QRect(0, 0, 0, 0), QRect(0, 0, 400, 12), QRect(0, 0, 10, 300)}) {
        BandResult r = drawBand(painter, tiny, bandOf(path));
        EXPECT_EQ(r.sweepsDrawn, 0u);
        EXPECT_EQ(r.error, BandErrorNone);
    }
}

}  // namespace
