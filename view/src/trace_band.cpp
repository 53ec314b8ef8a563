/*
 * Paints bands of recorded sweeps, each with a title, axes and coloured traces, and returns what
 * is needed to relate pixels back to data. drawBands shares an area out among the bands and
 * drawBand paints one: it fixes the text layout, loads the traces and only then places the plot,
 * because the width of the value labels depends on the data. Axes are mapped in logical pixels and
 * traces in device pixels, through two Mapping objects with the same ranges. The BandResult ends
 * up holding the loaded traces, which bandReadout searches later.
 */
#include "view/trace_band.h"

#include <QFontMetrics>
#include <QLine>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QVector>
#include <algorithm>
#include <array>
#include <cmath>

#include "axis_ticks.h"
#include "trace_source.h"

namespace {

// Ten well separated hues, none of them a grey (text and grid are grey); the first is the one a
// single sweep gets.
constexpr std::array<QRgb, 10> kPalette = {
    0xff1f77b4, 0xffd62728, 0xff2ca02c, 0xffff7f0e, 0xff9467bd,
    0xff8c564b, 0xffe377c2, 0xff17becf, 0xffbcbd22, 0xff006d5b,
};
constexpr QRgb kBackground = 0xffffffff;
constexpr QRgb kInk = 0xff202020;
constexpr QRgb kGrid = 0xffe8e8e8;
constexpr QRgb kErrorInk = 0xffb00000;

constexpr int kTickLength = 4;
constexpr int kBandGap = 6;
// Tested against the plot's height; with less than this drawBand paints the title and loads
// nothing.
constexpr int kMinPlotSide = 8;
constexpr double kValueMargin = 0.05;  // of the value range, above and below the traces

struct BandLayout {
    int line = 0;  // text line height
    int pad = 0;
    QRect title;
    QRect body;  // everything below the title
};

// QRect::bottom() is the last row inside a rectangle, hence the + 1 for the body. With 16 pixel
// text in an area 200 high from row 0, pad is 4, the title covers rows 2 to 21 and the body rows
// 22 to 199.
BandLayout layoutOf(const QFontMetrics& metrics, const QRect& area) {
    BandLayout layout;
    layout.line = metrics.height();
    layout.pad = std::max(2, layout.line / 4);
    layout.title = QRect(area.left() + layout.pad, area.top() + layout.pad / 2,
                         area.width() - 2 * layout.pad, layout.line + layout.pad);
    layout.body = QRect(area.left(), layout.title.bottom() + 1, area.width(),
                        area.bottom() - layout.title.bottom());
    return layout;
}

// Gives, for example, "first 20 of 35 sweeps, sweep 7 incomplete". An incompleteSweep of 0 means
// there is none to mention, as sweeps are numbered from 1.
QString sweepsText(const BandResult& result) {
    QString text = result.cut ? QStringLiteral("first %1 of %2 sweeps")
                                    .arg(result.sweepsDrawn)
                                    .arg(result.sweepsSelected)
                   : result.sweepsDrawn == 1 ? QStringLiteral("1 sweep")
                                             : QStringLiteral("%1 sweeps").arg(result.sweepsDrawn);
    if (result.incompleteSweep != 0)
        text += QStringLiteral(", sweep %1 incomplete").arg(result.incompleteSweep);
    return text;
}

void drawTitle(QPainter& painter, const QFontMetrics& metrics, const BandLayout& layout,
               const TraceBand& band, const QString& right) {
    painter.setPen(QColor::fromRgb(kInk));
    // The right text is measured first and keeps its full width plus a gap of one line height; the
    // label gets what remains and loses its middle, so both ends of a long path stay readable.
    const int rightWidth = right.isEmpty() ? 0 : metrics.horizontalAdvance(right) + layout.line;
    const QString label = QString::fromStdString(band.label.empty() ? band.path : band.label);
    const QString shown =
        metrics.elidedText(label, Qt::ElideMiddle, std::max(0, layout.title.width() - rightWidth));
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (!right.isEmpty()) painter.drawText(layout.title, Qt::AlignRight | Qt::AlignVCenter, right);
}

// Builds the value axis title from the name, or the channel number where the name is empty, and
// the unit. The flags it reads are set by loadTraces, and float samples never count as stored
// counts.
QString valueTitle(const TraceSet& set) {
    QString name = set.channelName.empty() ? QStringLiteral("channel %1").arg(set.channel)
                                           : QString::fromStdString(set.channelName);
    QString unit = QString::fromStdString(set.channelUnit);
    // Counts drawn as stored say so next to the unit; a chain without a scale says why.
    if (set.storedCounts && !set.units.scaled) {
        unit = QStringLiteral("ADC counts, no scale");
    } else if (set.storedCounts) {
        unit = unit.isEmpty() ? QStringLiteral("ADC counts") : unit + ", ADC counts";
    }
    return unit.isEmpty() ? name : name + " (" + unit + ")";
}

// The drawn value range: the data's, widened a little, never empty.
void valueRange(const ColumnRange& data, double& low, double& high) {
    if (data.empty()) {
        low = -1;
        high = 1;
        return;
    }
    low = data.low;
    high = data.high;
    // A flat trace has no height to take a margin from. At 100 it gets 95 to 105, at 0 it gets -1
    // to 1; high stays above low, which Mapping::y needs for its division.
    if (high - low <= 0) {
        const double half = std::max(1.0, std::abs(low) * kValueMargin);
        low -= half;
        high += half;
        return;
    }
    // Data from 0 to 10 gives -0.5 to 10.5, which keeps the extremes off the frame.
    const double margin = (high - low) * kValueMargin;
    low -= margin;
    high += margin;
}

// Turns columns, samples, values and times into pixels of one plot rectangle. It divides by the
// value range, the span and the column count without a check, so the caller must pass high above
// low and the other two above zero.
class Mapping {
  public:
    Mapping(const QRect& plot, double low, double high, std::size_t span, int columns)
        : plot_(plot),
          low_(low),
          high_(high),
          span_(static_cast<double>(span)),
          columns_(columns) {}
    int columnX(int column) const {
        // Multiplied in 64 bits before dividing, so wide plots cannot overflow an int. There may
        // be more columns than pixels, and then neighbours share an x: column 999 of 1000 on a
        // plot 900 wide lands at offset 899.
        return plot_.left() +
               static_cast<int>(static_cast<long long>(column) * plot_.width() / columns_);
    }
    double sampleX(std::size_t i) const {
        // Sample i sits where its column would, so sweeps kept as points and sweeps kept as
        // columns line up. bandReadout inverts this formula; change both together.
        return plot_.left() + static_cast<double>(i) * plot_.width() / span_;
    }
    double y(double value) const {
        // The highest value falls on the first row and the lowest on the last, hence height - 1.
        // bandReadout repeats this formula to measure distances from the pointer.
        return plot_.top() + (high_ - value) / (high_ - low_) * (plot_.height() - 1);
    }
    double timeX(double ms, double spanMs) const {
        // The end of the span falls on the last pixel column, so that its tick stays inside the
        // plot. The result differs from sampleX by less than a pixel.
        return plot_.left() + ms / spanMs * (plot_.width() - 1);
    }

  private:
    QRect plot_;
    double low_, high_, span_;
    int columns_;
};

// Device pixels per logical pixel of what the painter draws on; 1 where the device has none.
double pixelRatio(const QPainter& painter) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

// The device pixels wholly inside a logical rectangle, so that nothing drawn there touches the
// frame around it.
QRect scaled(const QRect& rect, double ratio) {
    // Rounds the near edges up and the far edges down. At a ratio of 1.5, a rectangle from 10 with
    // width 5 becomes device pixels 15 to 21: its far edge is at 22.5, and pixel 22 is only half
    // inside.
    const auto from = [ratio](int logical) { return static_cast<int>(std::ceil(logical * ratio)); };
    const auto to = [ratio](int logical) { return static_cast<int>(std::floor(logical * ratio)); };
    return QRect(QPoint(from(rect.left()), from(rect.top())),
                 QPoint(to(rect.left() + rect.width()) - 1, to(rect.top() + rect.height()) - 1));
}

void drawColumns(QPainter& painter, const Mapping& map, const std::vector<ColumnRange>& columns) {
    QVector<QLine> lines;
    lines.reserve(static_cast<qsizetype>(columns.size()));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const ColumnRange& c = columns[k];
        // Leaves a gap, and the next column does not reach back across it.
        if (c.empty()) continue;
        float low = c.low, high = c.high;
        // Reach back to the previous column so that a steep edge stays one connected line.
        if (k > 0 && !columns[k - 1].empty()) {
            // If the previous column spans 0 to 1 and this one 5 to 6, the line is drawn from 1 to
            // 6 and meets its neighbour. Ranges that overlap already are left as they are.
            low = std::min(low, columns[k - 1].high);
            high = std::max(high, columns[k - 1].low);
        }
        const int x = map.columnX(static_cast<int>(k));
        lines.append(QLine(x, static_cast<int>(std::lround(map.y(high))), x,
                           static_cast<int>(std::lround(map.y(low)))));
    }
    painter.drawLines(lines);
}

void drawPoints(QPainter& painter, const Mapping& map, const std::vector<float>& points) {
    QVector<QPointF> run;
    // Ends the current unbroken run. A polyline needs two points, so a lone sample between two
    // gaps is drawn as a dot instead of vanishing.
    auto flush = [&] {
        if (run.size() == 1) painter.drawPoint(run.front());
        if (run.size() > 1) painter.drawPolyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!std::isfinite(points[i])) {
            flush();
            continue;
        }
        // Rounded to whole pixels, as the column lines are, so both kinds of trace sit on the same
        // grid.
        run.append(QPointF(std::round(map.sampleX(i)), std::round(map.y(points[i]))));
    }
    flush();
}

int widestLabel(const QFontMetrics& metrics, const AxisTicks& ticks) {
    int widest = 0;
    // Formats the labels with the same step as drawAxes does, so the measured width is the width
    // drawn.
    for (double v : ticks.values) {
        widest = std::max(
            widest, metrics.horizontalAdvance(QString::fromStdString(tickLabel(v, ticks.step))));
    }
    return widest;
}

void drawAxes(QPainter& painter, const QFontMetrics& metrics, const BandLayout& layout,
              const QRect& plot, const AxisTicks& yTicks, const AxisTicks& xTicks,
              const Mapping& map, double spanMs, const QString& yTitle) {
    painter.setPen(QColor::fromRgb(kGrid));
    for (double v : yTicks.values) {
        const int y = static_cast<int>(std::lround(map.y(v)));
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
    for (double t : xTicks.values) {
        const int x = static_cast<int>(std::lround(map.timeX(t, spanMs)));
        painter.drawLine(x, plot.top(), x, plot.bottom());
    }
    painter.setPen(QColor::fromRgb(kInk));
    // An outline drawn one pixel wide extends one pixel past the rectangle's width and height.
    // Moving only the top left corner therefore puts the frame just outside the plot on all four
    // sides, clear of the traces.
    painter.drawRect(plot.adjusted(-1, -1, 0, 0));
    for (double v : yTicks.values) {
        const int y = static_cast<int>(std::lround(map.y(v)));
        painter.drawLine(plot.left() - 1 - kTickLength, y, plot.left() - 1, y);
        const QRect box(layout.body.left(), y - layout.line / 2,
                        plot.left() - 1 - kTickLength - layout.pad - layout.body.left(),
                        layout.line);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(tickLabel(v, yTicks.step)));
    }
    for (double t : xTicks.values) {
        const int x = static_cast<int>(std::lround(map.timeX(t, spanMs)));
        painter.drawLine(x, plot.bottom() + 1, x, plot.bottom() + kTickLength);
        const QString text = QString::fromStdString(tickLabel(t, xTicks.step));
        const int width = metrics.horizontalAdvance(text);
        // The box is twice as wide as the text and centred on the tick, so the label is centred
        // there too without being squeezed.
        painter.drawText(QRect(x - width, plot.bottom() + kTickLength + 1, 2 * width, layout.line),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    const QRect timeTitle(plot.left(), plot.bottom() + kTickLength + 1 + layout.line, plot.width(),
                          layout.line);
    painter.drawText(timeTitle, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Time (ms)"));

    // Centred on the plot when it fits; a long title may run down beside the time labels (the
    // column left of them is free), never up into the band's title line.
    const int top = layout.body.top() + 1;
    const int room = std::max(0, layout.body.bottom() - top);
    const QString shownTitle = metrics.elidedText(yTitle, Qt::ElideRight, room);
    const int length = std::min(room, metrics.horizontalAdvance(shownTitle) + 2);
    // length never exceeds room, so the lower bound cannot pass the upper one, which std::clamp
    // requires. With top 20, room 100 and length 80 the centre may lie from 60 to 80, and a plot
    // centred at 55 gives 60.
    const int centre = std::clamp(plot.center().y(), top + length / 2, top + room - length / 2);
    painter.save();
    // Moves the origin first and then turns, so the text box can be centred on 0 along the upward
    // reading direction. The order matters, as the rotation is about the new origin.
    painter.translate(layout.body.left() + layout.pad, centre);
    painter.rotate(-90);
    painter.drawText(QRect(-length / 2, 0, length, layout.line), Qt::AlignHCenter | Qt::AlignTop,
                     shownTitle);
    painter.restore();
}

}  // namespace

// k is the position among the drawn sweeps, not the sweep number. Colours repeat after the
// palette's end: k = 12 gets the colour of k = 2.
QColor sweepColour(std::size_t k) { return QColor::fromRgb(kPalette[k % kPalette.size()]); }

std::size_t sweepPaletteSize() { return kPalette.size(); }

BandResult drawBand(QPainter& painter, const QRect& area, const TraceBand& band) {
    BandResult result;
    if (area.width() <= 0 || area.height() <= 0) return result;
    // Clip, hints, pen and scale all change below, so every return from here on must restore
    // first.
    painter.save();
    painter.setClipRect(area, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(area, QColor::fromRgb(kBackground));
    const QFontMetrics metrics(painter.font());
    const BandLayout layout = layoutOf(metrics, area);

    // The value axis labels depend on the data, so the traces are reduced to the width of the
    // whole band, which no plot is wider than, and placed into the plot afterwards. Columns are
    // device pixels: a column per logical pixel leaves every other device column blank on a
    // screen of two device pixels to one.
    const double ratio = pixelRatio(painter);
    const int columns = std::max(1, static_cast<int>(std::ceil(area.width() * ratio)));
    // Room under the plot for the ticks, a line of time labels, the "Time (ms)" line and some
    // padding.
    const int bottomMargin = kTickLength + 2 * layout.line + layout.pad;
    const int plotHeight = layout.body.height() - layout.pad - bottomMargin;
    // Decided before loading, so a band too small for a plot costs no file access. Its result
    // keeps a null traces pointer, for which bandReadout gives no value.
    if (plotHeight < kMinPlotSide || area.width() < 4 * layout.line) {
        drawTitle(painter, metrics, layout, band, {});
        painter.restore();
        return result;
    }

    TraceLoad load = loadTraces(band, columns);
    const TraceSet& set = load.traces;
    // The message takes the place of the plot. The result carries the error and no traces.
    if (load.error != BandErrorNone) {
        result.error = load.error;
        result.abfError = load.abfError;
        result.errorText = load.errorText;
        drawTitle(painter, metrics, layout, band, {});
        painter.setPen(QColor::fromRgb(kErrorInk));
        painter.drawText(layout.body.adjusted(layout.line, layout.pad, -layout.line, -layout.pad),
                         Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromStdString(result.errorText));
        painter.restore();
        return result;
    }
    result.sweepsSelected = set.sweepsSelected;
    result.sweepsDrawn = static_cast<std::uint32_t>(set.sweeps.size());
    // Fewer sweeps are drawn than selected when loadTraces stopped at the sweep limit or the
    // sample budget.
    result.cut = result.sweepsDrawn < result.sweepsSelected;
    result.incompleteSweep = set.incompleteSweep;
    result.channel = set.channel;
    result.channelCount = set.channelCount;
    result.channelNames = set.channelNames;
    const QString yTitle = valueTitle(set);
    result.channelTitle = yTitle.toStdString();
    drawTitle(painter, metrics, layout, band,
              QString::fromStdString(channelCaption(result)) + QStringLiteral("  ") +
                  QChar(0x00B7) + QStringLiteral("  ") + sweepsText(result));

    double low = 0, high = 0;
    valueRange(set.range, low, high);
    // Passes one tick for every two text lines of height, but at least 2: 200 pixels with 16 pixel
    // text give 6.
    const AxisTicks yTicks = niceTicks(low, high, std::max(2, plotHeight / (2 * layout.line)));
    // From the left: the turned title, padding, the widest value label, the tick and the frame's
    // pixel.
    const int left = layout.body.left() + layout.line + 2 * layout.pad +
                     widestLabel(metrics, yTicks) + kTickLength + 1;
    const double spanMs = static_cast<double>(set.spanSamples) * set.sampleMs;
    const int roughLabel = metrics.horizontalAdvance(QStringLiteral("00000.0"));
    // The last time label is centred on its tick and sticks out past the plot by half its width,
    // so about that much is kept free.
    const int right = layout.body.right() - std::max(layout.line, roughLabel / 2);
    const QRect plot(left, layout.body.top() + layout.pad, std::max(1, right - left + 1),
                     plotHeight);
    const AxisTicks xTicks =
        niceTicks(0, spanMs, std::max(2, plot.width() / (roughLabel + 2 * layout.line)));

    // Kept in logical pixels, the ones bandReadout compares the pointer's position with.
    result.plotArea = plot;
    result.valueLow = low;
    result.valueHigh = high;
    result.timeSpanMs = spanMs;
    const Mapping map(plot, low, high, set.spanSamples, columns);
    // Drawn before the traces so that grid lines lie beneath them.
    drawAxes(painter, metrics, layout, plot, yTicks, xTicks, map, spanMs, yTitle);

    // Traces are drawn in device pixels, one line a device pixel wide.
    painter.scale(1 / ratio, 1 / ratio);
    const QRect devicePlot = scaled(plot, ratio);
    painter.setClipRect(devicePlot, Qt::IntersectClip);
    const Mapping deviceMap(devicePlot, low, high, set.spanSamples, columns);
    for (std::size_t k = 0; k < set.sweeps.size(); ++k) {
        // Width 0 makes a cosmetic pen, which stays one device pixel wide whatever the painter's
        // scale.
        painter.setPen(QPen(sweepColour(k), 0));
        if (set.sweeps[k].columns.empty()) {
            drawPoints(painter, deviceMap, set.sweeps[k].points);
        } else {
            drawColumns(painter, deviceMap, set.sweeps[k].columns);
        }
    }
    painter.restore();
    // set refers to load.traces, so the move has to wait until nothing reads set any more.
    result.traces = std::make_shared<const TraceSet>(std::move(load.traces));
    return result;
}

std::string channelCaption(const BandResult& result) {
    return result.channelTitle + ", channel " + std::to_string(result.channel) + " of " +
           std::to_string(result.channelCount);
}

std::vector<BandResult> drawBands(QPainter& painter, const QRect& area,
                                  const std::vector<TraceBand>& bands) {
    std::vector<BandResult> results;
    if (bands.empty()) return results;
    const int count = static_cast<int>(bands.size());
    // For 3 bands in a height of 200, (200 - 12) / 3 gives 62, with bands at offsets 0, 68 and
    // 136; the 2 pixels left over stay unpainted at the bottom. A share of zero or less still
    // yields one default result per band, so results keep the order and number of the bands.
    const int share = (area.height() - kBandGap * (count - 1)) / count;
    for (int k = 0; k < count; ++k) {
        const QRect band(area.left(), area.top() + k * (share + kBandGap), area.width(), share);
        results.push_back(drawBand(painter, band, bands[static_cast<std::size_t>(k)]));
    }
    return results;
}
