// A band laid out as marks without a toolkit: where the title, the axes in the channel's unit
// and the traces go, what a band that cannot be drawn shows, and how bands share an area.
#include "view/band_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

constexpr int kCharWidth = 7;
constexpr int kLine = 14;

// Every character kCharWidth wide; elides at the end whatever the mode.
class FixedMeasure : public TextMeasure {
  public:
    int lineHeight() const override { return kLine; }
    int width(const std::string& text) const override {
        // Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx), so the two-byte
        // middle dot in the caption is one character wide.
        const auto chars =
            std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; });
        return static_cast<int>(chars) * kCharWidth;
    }
    std::string elided(const std::string& text, TextElide, int room) const override {
        if (width(text) <= room) return text;
        // One character's room is set aside for the ellipsis: a room of 35 keeps 35 / 7 - 1 = 4
        // characters, and with the ellipsis the text fills 35 again. Below 14 the ellipsis stands
        // alone.
        const int keep = std::max(0, room / kCharWidth - 1);
        return text.substr(0, static_cast<std::size_t>(keep)) + "\u2026";
    }
};

// The pointers lead into picture.marks, so the picture must outlive them unchanged.
std::vector<const PictureMark*> textsOf(const BandPicture& picture) {
    std::vector<const PictureMark*> texts;
    for (const PictureMark& mark : picture.marks)
        if (mark.kind == MarkKindText) texts.push_back(&mark);
    return texts;
}

// Matches the whole text, so a label that was elided is not found and gives null.
const PictureMark* textNamed(const BandPicture& picture, const std::string& text) {
    for (const PictureMark* mark : textsOf(picture))
        if (mark->text == text) return mark;
    return nullptr;
}

// Sweep k (from 1) of "Im" in pA rises from k * 100 counts by one count a sample.
void writeRamps(const std::string& path, int samples) {
    std::vector<std::int16_t> data;
    for (int sweep = 1; sweep <= 3; ++sweep)
        for (int i = 0; i < samples; ++i)
            data.push_back(static_cast<std::int16_t>(sweep * 100 + i));
    // One count is 10 / 32768 / 0.0005, about 0.61 pA; the value axis checks compute the same
    // factor again.
    AbfFixture()
        .channelName(0, "Im")
        .channelUnit(0, "pA")
        .sweeps(3)
        .samplesPerSweep(samples)
        .samples(data)
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f)
        .writeTo(path);
}

TEST(BandPicture, TitleAxesInUnitsAndTracesInTheirPlaces) {
    ScratchDir dir;
    const PixelRect area{10, 20, 500, 260};
    // Fewer samples than device columns (drawn point by point) and more (drawn as columns).
    for (const int samples : {120, 4000}) {
        for (const double ratio : {1.0, 2.0}) {
            SCOPED_TRACE(std::to_string(samples) + " samples, ratio " + std::to_string(ratio));
            const std::string path = dir.file("ramps" + std::to_string(samples) + ".abf");
            writeRamps(path, samples);
            TraceBand band;
            band.path = path;
            band.label = "ramps";
            const BandDrawing d = layOutBand(area, band, FixedMeasure(), ratio);
            const BandResult& r = d.result;
            const BandPicture& p = d.picture;
            ASSERT_EQ(r.error, BandErrorNone) << r.errorText;
            EXPECT_EQ(p.area, area);
            EXPECT_EQ(p.background, 0xffffffffu);

            // The title line: the label, and the channel and sweeps at the right.
            const PictureMark* label = textNamed(p, "ramps");
            const PictureMark* caption = textNamed(p, "Im (pA), channel 0 of 1  \u00b7  3 sweeps");
            // Both pointers are followed below, so a missing text has to end the test here.
            ASSERT_TRUE(label && caption);
            EXPECT_TRUE(caption->align & TextAlignRight);
            EXPECT_LT(label->box.bottom(), r.plotArea.top());

            // Every tick label of the value axis is a value in pA, level with where that value
            // is drawn, left of the plot.
            const double pA = 10.0 / 32768 / 0.0005;
            // The data run from 100 counts (sweep 1, first sample) to 300 + samples - 1 counts
            // (sweep 3, last sample). With 120 samples that is about 61 to 255.7 pA, and the axis
            // has to take in both ends.
            EXPECT_LT(r.valueLow, 101 * pA);
            EXPECT_GT(r.valueHigh, (300 + samples - 1) * pA);
            int valueLabels = 0;
            for (const PictureMark* text : textsOf(p)) {
                // The value labels are recognised by their right alignment, which they share with
                // the caption alone; another right-aligned text in the picture would be parsed as
                // a number here.
                if (text == caption || !(text->align & TextAlignRight)) continue;
                ++valueLabels;
                const double value = std::strtod(text->text.c_str(), nullptr);
                // valueHigh lies on the plot's first row and valueLow on its last, hence height -
                // 1: in a plot 201 rows high the middle value falls 100 rows below the top.
                const double y = r.plotArea.top() + (r.valueHigh - value) /
                                                        (r.valueHigh - r.valueLow) *
                                                        (r.plotArea.height() - 1);
                EXPECT_NEAR(text->box.top() + text->box.height() / 2.0, y, 1.0) << text->text;
                EXPECT_LT(text->box.right(), r.plotArea.left());
            }
            // Without this the loop would pass on a picture that has no value labels.
            EXPECT_GE(valueLabels, 2);

            // The time axis below the plot, the value title upright left of it.
            const PictureMark* time = textNamed(p, "Time (ms)");
            ASSERT_TRUE(time);
            EXPECT_GT(time->box.top(), r.plotArea.bottom());
            EXPECT_LE(time->box.bottom(), area.bottom());
            const PictureMark* valueTitle = textNamed(p, "Im (pA)");
            ASSERT_TRUE(valueTitle);
            EXPECT_TRUE(valueTitle->upward);
            // Upright text has its line height across the page, so it takes up kLine pixels to the
            // right of its origin.
            EXPECT_LT(valueTitle->origin.x + kLine, r.plotArea.left());
            EXPECT_GE(valueTitle->origin.x, area.left());

            // One stroke a sweep in the palette's colours, in device pixels inside the plot,
            // each rising from left to right and later sweeps above earlier ones.
            EXPECT_EQ(p.pixelRatio, ratio);
            EXPECT_EQ(p.tracePlot.left(), static_cast<int>(r.plotArea.left() * ratio));
            // bottom() is the last row inside the rectangle. At a ratio of 2 a plot ending in row
            // 99 ends in device row (99 + 1) * 2 - 1 = 199, the second of the two rows that row 99
            // covers.
            EXPECT_EQ(p.tracePlot.bottom(),
                      static_cast<int>((r.plotArea.bottom() + 1) * ratio) - 1);
            ASSERT_EQ(p.traces.size(), 3u);
            std::vector<PixelPoint> firsts;
            for (std::size_t k = 0; k < p.traces.size(); ++k) {
                const TraceStroke& stroke = p.traces[k];
                EXPECT_EQ(stroke.colour, sweepRgb(k));
                // Gathers the points of both forms, joined runs and upright column lines, so that
                // the checks below serve either.
                std::vector<PixelPoint> points;
                for (const auto& run : stroke.runs)
                    points.insert(points.end(), run.begin(), run.end());
                for (const PictureLine& line : stroke.columns) {
                    EXPECT_EQ(line.from.x, line.to.x);
                    // y grows downwards, so a column line starts at its highest value.
                    EXPECT_LE(line.from.y, line.to.y);
                    points.push_back(line.from);
                    points.push_back(line.to);
                }
                // 120 samples are joined point by point and leave columns empty; 4000 exceed even
                // the 1000 device pixels of the area's width at a ratio of 2 and become columns.
                EXPECT_EQ(stroke.columns.empty(), samples < area.width());
                ASSERT_GT(points.size(), 50u);
                for (const PixelPoint& point : points)
                    ASSERT_TRUE(p.tracePlot.contains(point.x, point.y))
                        << point.x << "," << point.y;
                // Rising means a smaller y. For columns this compares the top of the first with
                // the bottom of the last, the pair least likely to pass, so the whole last column
                // must lie above the first.
                EXPECT_GT(points.front().y, points.back().y);
                EXPECT_GT(points.back().x - points.front().x, p.tracePlot.width() * 9 / 10);
                firsts.push_back(points.front());
            }
            // The sweeps start at 100, 200 and 300 counts, so each first point must lie higher
            // than the one before.
            EXPECT_GT(firsts[0].y, firsts[1].y);
            EXPECT_GT(firsts[1].y, firsts[2].y);
        }
    }
}

TEST(BandPicture, ABandThatCannotBeDrawnSaysWhyInItsBody) {
    ScratchDir dir;
    writeRamps(dir.file("r.abf"), 100);
    struct Case {
        std::string path, list;
        int channel;
        BandError error;
    };
    // Each case breaks one thing: the file is absent, sweep 7 is asked of a file with three
    // sweeps, or channel 5 of a file with channel 0 alone.
    const Case cases[] = {
        {dir.file("missing.abf"), "", 0, BandErrorFile},
        {dir.file("r.abf"), "7", 0, BandErrorList},
        {dir.file("r.abf"), "", 5, BandErrorChannel},
    };
    const PixelRect area{0, 0, 400, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + ":" + c.list);
        TraceBand band;
        band.path = c.path;
        band.sweepList = c.list;
        band.channel = c.channel;
        band.label = "the band";
        const BandDrawing d = layOutBand(area, band, FixedMeasure(), 1);
        EXPECT_EQ(d.result.error, c.error);
        ASSERT_FALSE(d.result.errorText.empty());
        // Found by its full text, so the reason must reach the picture uncut; it is wrapped to fit
        // the body instead of elided.
        const PictureMark* why = textNamed(d.picture, d.result.errorText);
        ASSERT_TRUE(why);
        EXPECT_TRUE(why->align & TextAlignWrap);
        const PictureMark* label = textNamed(d.picture, band.label);
        ASSERT_TRUE(label);
        EXPECT_NE(why->colour, label->colour);
        EXPECT_TRUE(d.picture.traces.empty());
        EXPECT_TRUE(d.result.plotArea.empty());
    }

    // Too small for a plot: the title alone, and the file is not read.
    TraceBand band;
    band.path = dir.file("r.abf");
    band.label = "small";
    // 30 pixels hold two text lines of 14 and leave no room for a plot. That is no error: the
    // result stays BandErrorNone with no sweeps drawn.
    const BandDrawing tiny = layOutBand({0, 0, 400, 30}, band, FixedMeasure(), 1);
    EXPECT_EQ(tiny.result.error, BandErrorNone);
    ASSERT_EQ(tiny.picture.marks.size(), 1u);
    EXPECT_EQ(tiny.picture.marks[0].text, band.label);
    EXPECT_EQ(tiny.result.sweepsDrawn, 0u);
    // An area without width gives an empty picture area.
    EXPECT_TRUE(layOutBand({0, 0, 0, 200}, band, FixedMeasure(), 1).picture.area.empty());
}

TEST(BandPicture, BandsShareTheAreaInEqualRowsApart) {
    const PixelRect area{5, 7, 300, 400};
    for (const std::size_t count : {1u, 2u, 3u, 7u}) {
        const std::vector<PixelRect> rows = bandAreas(area, count);
        ASSERT_EQ(rows.size(), count);
        for (std::size_t k = 0; k < count; ++k) {
            EXPECT_EQ(rows[k].left(), area.left());
            EXPECT_EQ(rows[k].width(), area.width());
            EXPECT_EQ(rows[k].height(), rows[0].height());
            if (k > 0) {
                // bottom() is the row's last pixel and bottom() + 1 the next one, so a strict
                // comparison demands at least one free pixel between two bands.
                EXPECT_GT(rows[k].top(), rows[k - 1].bottom() + 1);
            }
        }
        EXPECT_EQ(rows.front().top(), area.top());
        EXPECT_LE(rows.back().bottom(), area.bottom());
        // Equal heights can leave a remainder of the division unused at the bottom, at most count
        // - 1 pixels: with seven bands the last may end up to 6 pixels short.
        EXPECT_GT(rows.back().bottom(), area.bottom() - static_cast<int>(count));
    }
    EXPECT_TRUE(bandAreas(area, 0).empty());
}

}  // namespace
