/*
 * Turns a band of a recording into a picture of text, lines and trace strokes in pixel
 * coordinates, without painting anything itself. layOutBand splits the area, loads the traces
 * reduced to the band's width, and only then fixes the plot, because its left edge depends on the
 * value labels and so on the data. One Mapping over the logical plot places the axes, and a second
 * over the same plot in device pixels places the traces, both with the same value range. The
 * result beside the picture carries the geometry and the loaded traces, or the error that took
 * their place.
 */
#include "view/band_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "axis_ticks.h"
#include "trace_source.h"

namespace {

// Ten well separated hues, none of them a grey (text and grid are grey); the first is the one a
// single sweep gets.
constexpr std::array<Rgb, 10> kPalette = {
    0xff1f77b4, 0xffd62728, 0xff2ca02c, 0xffff7f0e, 0xff9467bd,
    0xff8c564b, 0xffe377c2, 0xff17becf, 0xffbcbd22, 0xff006d5b,
};
constexpr Rgb kBackground = 0xffffffff;
constexpr Rgb kInk = 0xff202020;
constexpr Rgb kGrid = 0xffe8e8e8;
constexpr Rgb kErrorInk = 0xffb00000;

// In logical pixels. The left and bottom margins in layOutBand reserve this length, so ticks and
// labels move together when it changes.
constexpr int kTickLength = 4;
constexpr int kBandGap = 6;
// Applied to the plot's height; a band too narrow is recognised by its width in text lines
// instead.
constexpr int kMinPlotSide = 8;
constexpr double kValueMargin = 0.05;  // of the value range, above and below the traces

struct BandLayout {
    int line = 0;  // text line height
    int pad = 0;
    PixelRect title;
    PixelRect body;  // everything below the title
};

// Derives all spacing from the font's line height. With a line of 16 and an area of 320 rows from
// 0, the pad is 4, the title takes rows 2 to 21 and the body the 298 rows from 22 on. An area
// lower than the title gives a body of negative height, which layOutBand catches before it uses
// it.
BandLayout layoutOf(const TextMeasure& measure, const PixelRect& area) {
    BandLayout layout;
    layout.line = measure.lineHeight();
    layout.pad = std::max(2, layout.line / 4);
    layout.title = {area.left() + layout.pad, area.top() + layout.pad / 2,
                    area.width() - 2 * layout.pad, layout.line + layout.pad};
    layout.body = {area.left(), layout.title.bottom() + 1, area.width(),
                   area.bottom() - layout.title.bottom()};
    return layout;
}

PictureMark textAt(const PixelRect& box, unsigned align, std::string text, Rgb colour = kInk) {
    PictureMark mark;
    mark.kind = MarkKindText;
    mark.box = box;
    mark.align = align;
    mark.colour = colour;
    mark.text = std::move(text);
    return mark;
}

// Gives "first 50 of 60 sweeps" when cut, otherwise "1 sweep" or "3 sweeps". An incompleteSweep of
// 0 stands for none, so sweep numbers start at 1.
std::string sweepsText(const BandResult& result) {
    std::string text = result.cut ? "first " + std::to_string(result.sweepsDrawn) + " of " +
                                        std::to_string(result.sweepsSelected) + " sweeps"
                       : result.sweepsDrawn == 1 ? std::string("1 sweep")
                                                 : std::to_string(result.sweepsDrawn) + " sweeps";
    if (result.incompleteSweep != 0)
        text += ", sweep " + std::to_string(result.incompleteSweep) + " incomplete";
    return text;
}

void addTitle(BandPicture& picture, const TextMeasure& measure, const BandLayout& layout,
              const TraceBand& band, const std::string& right) {
    // The right-hand text is kept whole and the label gives way, with one line height as the gap
    // between them. If the right text alone fills the line, the label gets a width of 0. Eliding
    // in the middle keeps both the start of a path and its file name.
    const int rightWidth = right.empty() ? 0 : measure.width(right) + layout.line;
    const std::string& label = band.label.empty() ? band.path : band.label;
    picture.marks.push_back(textAt(
        layout.title, TextAlignLeft | TextAlignVCenter,
        measure.elided(label, TextElideMiddle, std::max(0, layout.title.width() - rightWidth))));
    if (!right.empty())
        picture.marks.push_back(textAt(layout.title, TextAlignRight | TextAlignVCenter, right));
}

// Gives "Vm (mV)" for a scaled channel, or "channel 0" when neither name nor unit is known.
std::string valueTitle(const TraceSet& set) {
    std::string name =
        set.channelName.empty() ? "channel " + std::to_string(set.channel) : set.channelName;
    std::string unit = set.channelUnit;
    // Counts drawn as stored say so next to the unit; a chain without a scale says why.
    if (set.storedCounts && !set.units.scaled) {
        // Replaces the file's unit, since without a scale the numbers are not in that unit; the
        // branch below keeps it, as in "mV, ADC counts".
        unit = "ADC counts, no scale";
    } else if (set.storedCounts) {
        unit = unit.empty() ? "ADC counts" : unit + ", ADC counts";
    }
    return unit.empty() ? name : name + " (" + unit + ")";
}

// The drawn value range: the data's, widened a little, never empty.
void valueRange(const ColumnRange& data, double& low, double& high) {
    // With no finite value at all the axis still needs a width, as Mapping divides by high - low.
    if (data.empty()) {
        low = -1;
        high = 1;
        return;
    }
    low = data.low;
    high = data.high;
    // A flat trace has no width to take a share of, so the value itself gives it: 1000 is drawn on
    // 950 to 1050. Near zero the minimum of 1 takes over, and 0 gets -1 to 1.
    if (high - low <= 0) {
        const double half = std::max(1.0, std::abs(low) * kValueMargin);
        low -= half;
        high += half;
        return;
    }
    const double margin = (high - low) * kValueMargin;
    low -= margin;
    high += margin;
}

// Converts samples, columns, values and times to positions in one plot rectangle. It divides by
// its arguments without checks, so it needs high above low and a column count and span above zero.
class Mapping {
  public:
    Mapping(const PixelRect& plot, double low, double high, std::size_t span, int columns)
        : plot_(plot),
          low_(low),
          high_(high),
          span_(static_cast<double>(span)),
          columns_(columns) {}
    // The columns were counted for the whole band and are squeezed into the narrower plot: with
    // 640 columns on 560 pixels, column 320 lands 280 from the left, and some neighbours share an
    // x. The product is formed in 64 bits so that it cannot overflow.
    int columnX(int column) const {
        return plot_.left() +
               static_cast<int>(static_cast<long long>(column) * plot_.width() / columns_);
    }
    double sampleX(std::size_t i) const {
        return plot_.left() + static_cast<double>(i) * plot_.width() / span_;
    }
    // The high value falls on the top row and the low one on the bottom row, both inside the plot,
    // hence height - 1.
    double y(double value) const {
        return plot_.top() + (high_ - value) / (high_ - low_) * (plot_.height() - 1);
    }
    // Uses width - 1, unlike sampleX, so that a tick at the very end of the span still lies on the
    // plot's last column.
    double timeX(double ms, double spanMs) const {
        return plot_.left() + ms / spanMs * (plot_.width() - 1);
    }

  private:
    PixelRect plot_;
    double low_, high_, span_;
    int columns_;
};

int pixelOf(double position) { return static_cast<int>(std::lround(position)); }

// The device pixels wholly inside a logical rectangle, so that nothing drawn there touches the
// frame around it.
PixelRect scaled(const PixelRect& rect, double ratio) {
    // Left and top round up, the edges just past the right and bottom round down. At ratio 1.5 a
    // plot from 41 with width 560 becomes 62 to 900, from 61.5 and 901.5.
    const auto from = [ratio](int logical) { return static_cast<int>(std::ceil(logical * ratio)); };
    const auto to = [ratio](int logical) { return static_cast<int>(std::floor(logical * ratio)); };
    return rectFromCorners(from(rect.left()), from(rect.top()), to(rect.left() + rect.width()) - 1,
                           to(rect.top() + rect.height()) - 1);
}

// Draws each column as one vertical line from its highest to its lowest value. A column without
// values yields no line, so missing samples remain a visible gap.
std::vector<PictureLine> columnLines(const Mapping& map, const std::vector<ColumnRange>& columns) {
    std::vector<PictureLine> lines;
    lines.reserve(columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const ColumnRange& c = columns[k];
        if (c.empty()) continue;
        float low = c.low, high = c.high;
        // Reach back to the previous column so that a steep edge stays one connected line.
        if (k > 0 && !columns[k - 1].empty()) {
            // If the previous column covers 10 to 20 and this one 30 to 40, the line is drawn from
            // 20 to 40 and the two meet. Where the ranges already overlap, nothing changes.
            low = std::min(low, columns[k - 1].high);
            high = std::max(high, columns[k - 1].low);
        }
        const int x = map.columnX(static_cast<int>(k));
        lines.push_back({{x, pixelOf(map.y(high))}, {x, pixelOf(map.y(low))}});
    }
    return lines;
}

std::vector<std::vector<PixelPoint>> pointRuns(const Mapping& map,
                                               const std::vector<float>& points) {
    // Begins with one open run. A missing sample closes it only if it holds points, so the values
    // 1, NaN, NaN, 2 give two runs of one point and no empty run between them; an empty run left
    // at the end is dropped.
    std::vector<std::vector<PixelPoint>> runs(1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i])) {
            if (!runs.back().empty()) runs.emplace_back();
            continue;
        }
        runs.back().push_back({pixelOf(std::round(map.sampleX(i))), pixelOf(map.y(points[i]))});
    }
    if (runs.back().empty()) runs.pop_back();
    return runs;
}

// The kind is left at its default, so this depends on that default being a line.
PictureMark lineMark(PixelPoint from, PixelPoint to, Rgb colour) {
    PictureMark mark;
    mark.colour = colour;
    mark.line = {from, to};
    return mark;
}

// Measures the same tickLabel text that addAxes draws, so the margin made from it fits. Without
// ticks it is 0.
int widestLabel(const TextMeasure& measure, const AxisTicks& ticks) {
    int widest = 0;
    for (double v : ticks.values)
        widest = std::max(widest, measure.width(tickLabel(v, ticks.step)));
    return widest;
}

void addAxes(BandPicture& picture, const TextMeasure& measure, const BandLayout& layout,
             const PixelRect& plot, const AxisTicks& yTicks, const AxisTicks& xTicks,
             const Mapping& map, double spanMs, const std::string& yTitle) {
    std::vector<PictureMark>& marks = picture.marks;
    // Marks are appended from back to front: the grid first, then the frame, so that dark lines
    // are not crossed by grey ones.
    for (double v : yTicks.values) {
        const int y = pixelOf(map.y(v));
        marks.push_back(lineMark({plot.left(), y}, {plot.right(), y}, kGrid));
    }
    for (double t : xTicks.values) {
        const int x = pixelOf(map.timeX(t, spanMs));
        marks.push_back(lineMark({x, plot.top()}, {x, plot.bottom()}, kGrid));
    }
    PictureMark frame;
    frame.kind = MarkKindFrame;
    frame.colour = kInk;
    // The left and top edges move one pixel out of the plot, which keeps that pixel free of
    // traces; the value ticks end on the left one.
    frame.box = plot.adjusted(-1, -1, 0, 0);
    marks.push_back(frame);
    for (double v : yTicks.values) {
        const int y = pixelOf(map.y(v));
        marks.push_back(lineMark({plot.left() - 1 - kTickLength, y}, {plot.left() - 1, y}, kInk));
        // Ends one pad before the tick and is centred on the value's row, so right-aligned labels
        // line up beside the axis.
        const PixelRect box{layout.body.left(), y - layout.line / 2,
                            plot.left() - 1 - kTickLength - layout.pad - layout.body.left(),
                            layout.line};
        marks.push_back(textAt(box, TextAlignRight | TextAlignVCenter, tickLabel(v, yTicks.step)));
    }
    for (double t : xTicks.values) {
        const int x = pixelOf(map.timeX(t, spanMs));
        marks.push_back(lineMark({x, plot.bottom() + 1}, {x, plot.bottom() + kTickLength}, kInk));
        std::string text = tickLabel(t, xTicks.step);
        // Measured before the text is moved into the mark. The box is twice as wide as the label
        // and centred on the tick, which leaves room on both sides.
        const int width = measure.width(text);
        marks.push_back(textAt({x - width, plot.bottom() + kTickLength + 1, 2 * width, layout.line},
                               TextAlignHCenter | TextAlignTop, std::move(text)));
    }
    const PixelRect timeTitle{plot.left(), plot.bottom() + kTickLength + 1 + layout.line,
                              plot.width(), layout.line};
    marks.push_back(textAt(timeTitle, TextAlignHCenter | TextAlignTop, "Time (ms)"));

    // Centred on the plot when it fits; a long title may run down beside the time labels (the
    // column left of them is free), never up into the band's title line.
    const int top = layout.body.top() + 1;
    // The value title runs upward, so the body's height limits its length.
    const int room = std::max(0, layout.body.bottom() - top);
    std::string shownTitle = measure.elided(yTitle, TextElideRight, room);
    const int length = std::min(room, measure.width(shownTitle) + 2);
    const int plotCentre = (plot.top() + plot.bottom()) / 2;
    // The length is at most `room`, so the lower bound cannot pass the upper one, as clamp
    // requires. With top 23, room 296 and length 100, the centre stays between 73 and 269.
    const int centre = std::clamp(plotCentre, top + length / 2, top + room - length / 2);
    // The box is relative to the origin set below, and starting at minus half the length centres
    // the turned text on that point.
    PictureMark title = textAt({-length / 2, 0, length, layout.line},
                               TextAlignHCenter | TextAlignTop, std::move(shownTitle));
    title.upward = true;
    title.origin = {layout.body.left() + layout.pad, centre};
    marks.push_back(std::move(title));
}

}  // namespace

// Colours repeat after the palette's ten: the eleventh sweep drawn looks like the first.
Rgb sweepRgb(std::size_t k) { return kPalette[k % kPalette.size()]; }

std::size_t sweepPaletteSize() { return kPalette.size(); }

BandDrawing layOutBand(const PixelRect& area, const TraceBand& band, const TextMeasure& measure,
                       double pixelRatio) {
    BandDrawing drawing;
    BandResult& result = drawing.result;
    BandPicture& picture = drawing.picture;
    if (area.empty()) return drawing;
    // A ratio that is zero, negative or not finite falls back to 1, since the column count and the
    // trace plot are computed from it.
    const double ratio = std::isfinite(pixelRatio) && pixelRatio > 0 ? pixelRatio : 1.0;
    picture.area = area;
    picture.background = kBackground;
    picture.pixelRatio = ratio;
    const BandLayout layout = layoutOf(measure, area);

    // The value axis labels depend on the data, so the traces are reduced to the width of the
    // whole band, which no plot is wider than, and placed into the plot afterwards. Columns are
    // device pixels: a column per logical pixel leaves every other device column blank on a
    // screen of two device pixels to one.
    const int columns = std::max(1, static_cast<int>(std::ceil(area.width() * ratio)));
    // Room for the ticks, the line of time labels, the "Time (ms)" line and a pad: 40 pixels with
    // a line of 16. The 298 rows of body then leave a plot 254 high.
    const int bottomMargin = kTickLength + 2 * layout.line + layout.pad;
    const int plotHeight = layout.body.height() - layout.pad - bottomMargin;
    // Checked before loading, so a band too small for a plot costs no file access. It shows only
    // its title and reports no error.
    if (plotHeight < kMinPlotSide || area.width() < 4 * layout.line) {
        addTitle(picture, measure, layout, band, {});
        return drawing;
    }

    TraceLoad load = loadTraces(band, columns);
    // Refers into `load`, so it must not be used once the traces are moved out at the end.
    const TraceSet& set = load.traces;
    if (load.error != BandErrorNone) {
        result.error = load.error;
        result.abfError = load.abfError;
        result.errorText = load.errorText;
        addTitle(picture, measure, layout, band, {});
        picture.marks.push_back(
            textAt(layout.body.adjusted(layout.line, layout.pad, -layout.line, -layout.pad),
                   TextAlignCenter | TextAlignWrap, result.errorText, kErrorInk));
        return drawing;
    }
    result.sweepsSelected = set.sweepsSelected;
    result.sweepsDrawn = static_cast<std::uint32_t>(set.sweeps.size());
    // Set whichever limit held sweeps back, as it only compares the two counts.
    result.cut = result.sweepsDrawn < result.sweepsSelected;
    result.incompleteSweep = set.incompleteSweep;
    result.channel = set.channel;
    result.channelCount = set.channelCount;
    result.channelNames = set.channelNames;
    result.channelTitle = valueTitle(set);
    addTitle(picture, measure, layout, band,
             channelCaption(result) + "  \u00b7  " + sweepsText(result));

    double low = 0, high = 0;
    valueRange(set.range, low, high);
    // At most one tick for every two line heights, so labels do not collide: 254 rows with a line
    // of 16 ask for up to 7.
    const AxisTicks yTicks = niceTicks(low, high, std::max(2, plotHeight / (2 * layout.line)));
    const int left = layout.body.left() + layout.line + 2 * layout.pad +
                     widestLabel(measure, yTicks) + kTickLength + 1;
    const double spanMs = static_cast<double>(set.spanSamples) * set.sampleMs;
    const int roughLabel = measure.width("00000.0");
    const int right = layout.body.right() - std::max(layout.line, roughLabel / 2);
    // Very wide value labels could push the left edge past the right one; a width of at least 1
    // keeps the mappings usable.
    const PixelRect plot{left, layout.body.top() + layout.pad, std::max(1, right - left + 1),
                         plotHeight};
    const AxisTicks xTicks =
        niceTicks(0, spanMs, std::max(2, plot.width() / (roughLabel + 2 * layout.line)));

    result.plotArea = plot;
    result.valueLow = low;
    result.valueHigh = high;
    result.timeSpanMs = spanMs;
    const Mapping map(plot, low, high, set.spanSamples, columns);
    addAxes(picture, measure, layout, plot, yTicks, xTicks, map, spanMs, result.channelTitle);

    // Traces are drawn in device pixels, one line a device pixel wide.
    picture.tracePlot = scaled(plot, ratio);
    // Takes the same value range and span as the axes' mapping; with other numbers the traces
    // would no longer match their ticks.
    const Mapping deviceMap(picture.tracePlot, low, high, set.spanSamples, columns);
    for (std::size_t k = 0; k < set.sweeps.size(); ++k) {
        TraceStroke stroke;
        stroke.colour = sweepRgb(k);
        // A sweep without column ranges was short enough to keep its samples and is drawn as a
        // line through them. The colour follows the position in the drawn list, not the sweep's
        // number.
        if (set.sweeps[k].columns.empty()) {
            stroke.runs = pointRuns(deviceMap, set.sweeps[k].points);
        } else {
            stroke.columns = columnLines(deviceMap, set.sweeps[k].columns);
        }
        picture.traces.push_back(std::move(stroke));
    }
    // Moved rather than copied, and last, because `set` was read until here. Copies of the result
    // share this one unchangeable set.
    result.traces = std::make_shared<const TraceSet>(std::move(load.traces));
    return drawing;
}

// Built from the result alone, so the caption can be made again without loading the file.
// channelTitle has to be filled in first, as layOutBand does.
std::string channelCaption(const BandResult& result) {
    return result.channelTitle + ", channel " + std::to_string(result.channel) + " of " +
           std::to_string(result.channelCount);
}

std::vector<PixelRect> bandAreas(const PixelRect& area, std::size_t count) {
    std::vector<PixelRect> areas;
    if (count == 0) return areas;
    const int n = static_cast<int>(count);
    // The gaps are taken off before dividing: 600 rows for three bands leave 196 each, starting at
    // 0, 202 and 404. Rows lost in the division stay free at the bottom.
    const int share = (area.height() - kBandGap * (n - 1)) / n;
    for (int k = 0; k < n; ++k)
        areas.push_back({area.left(), area.top() + k * (share + kBandGap), area.width(), share});
    return areas;
}
