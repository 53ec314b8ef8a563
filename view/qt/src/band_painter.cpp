/*
 * Draws bands with a QPainter in two steps: the toolkit-free layout turns a band into a
 * BandPicture, measuring texts through an adapter for the painter's font, and the picture is then
 * painted mark by mark. Title and axes are painted in logical pixels, after which the painter is
 * scaled so that the traces land on device pixels. The painter's state is saved around this and
 * restored at the end.
 */
#include "view_qt/band_painter.h"

#include <QFontMetrics>
#include <QLine>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QVector>
#include <cmath>

namespace {

// Must measure with the font that paintMark later draws in, or texts would not fit the boxes laid
// out for them.
class QtMeasure : public TextMeasure {
  public:
    explicit QtMeasure(const QFont& font) : metrics_(font) {}
    int lineHeight() const override { return metrics_.height(); }
    int width(const std::string& text) const override {
        return metrics_.horizontalAdvance(QString::fromStdString(text));
    }
    std::string elided(const std::string& text, TextElide mode, int width) const override {
        return metrics_
            .elidedText(QString::fromStdString(text),
                        mode == TextElideMiddle ? Qt::ElideMiddle : Qt::ElideRight, width)
            .toStdString();
    }

  private:
    QFontMetrics metrics_;
};

// Device pixels per logical pixel of what the painter draws on; 1 where the device has none.
double pixelRatio(const QPainter& painter) {
    // device() is null while the painter is not active.
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

PixelRect rectOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Translates bit by bit, so a combined value such as TextAlignCenter sets both of its Qt flags.
int flagsOf(unsigned align) {
    int flags = 0;
    if (align & TextAlignLeft) flags |= Qt::AlignLeft;
    if (align & TextAlignRight) flags |= Qt::AlignRight;
    if (align & TextAlignHCenter) flags |= Qt::AlignHCenter;
    if (align & TextAlignTop) flags |= Qt::AlignTop;
    if (align & TextAlignVCenter) flags |= Qt::AlignVCenter;
    if (align & TextAlignWrap) flags |= Qt::TextWordWrap;
    return flags;
}

void paintMark(QPainter& painter, const PictureMark& mark) {
    painter.setPen(QColor::fromRgb(mark.colour));
    switch (mark.kind) {
        case MarkKindLine:
            painter.drawLine(mark.line.from.x, mark.line.from.y, mark.line.to.x, mark.line.to.y);
            return;
        case MarkKindFrame:
            // With a one-pixel pen, a box at x = 0 with width 10 is stroked at x = 0 and x = 10,
            // which is the frame MarkKindFrame describes.
            painter.drawRect(qRectOf(mark.box));
            return;
        case MarkKindText:
            break;
    }
    const QString shown = QString::fromStdString(mark.text);
    if (!mark.upward) {
        painter.drawText(qRectOf(mark.box), flagsOf(mark.align), shown);
        return;
    }
    painter.save();
    // Translating before rotating makes `origin` the pivot: the box point (10, 5) lands 5 to the
    // right of it and 10 above. The save and restore keep the turn from reaching later marks.
    painter.translate(mark.origin.x, mark.origin.y);
    painter.rotate(-90);
    painter.drawText(qRectOf(mark.box), flagsOf(mark.align), shown);
    painter.restore();
}

void drawStroke(QPainter& painter, const TraceStroke& stroke) {
    // Width 0 is a cosmetic pen, one device pixel wide whatever the scale; a width of 1 would
    // shrink with the scaling set in paintPicture.
    painter.setPen(QPen(QColor::fromRgb(stroke.colour), 0));
    if (!stroke.columns.empty()) {
        QVector<QLine> lines;
        lines.reserve(static_cast<qsizetype>(stroke.columns.size()));
        for (const PictureLine& l : stroke.columns)
            lines.append(QLine(l.from.x, l.from.y, l.to.x, l.to.y));
        painter.drawLines(lines);
    }
    QVector<QPointF> run;
    for (const std::vector<PixelPoint>& points : stroke.runs) {
        run.clear();
        for (const PixelPoint& p : points) run.append(QPointF(p.x, p.y));
        // A polyline needs two points, so a lone sample is drawn as a dot; an empty run draws
        // nothing.
        if (run.size() == 1) painter.drawPoint(run.front());
        if (run.size() > 1) painter.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
}

void paintPicture(QPainter& painter, const BandPicture& picture) {
    if (picture.area.empty()) return;
    painter.save();
    // Intersecting can only narrow a clip the caller has set, so a partial repaint stays within
    // its region.
    painter.setClipRect(qRectOf(picture.area), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(qRectOf(picture.area), QColor::fromRgb(picture.background));
    for (const PictureMark& mark : picture.marks) paintMark(painter, mark);
    if (!picture.traces.empty()) {
        // Comes after the marks, which are in logical pixels, and before the clip, as tracePlot is
        // in device pixels. At a ratio of 2, device pixel 300 lands at logical 150.
        painter.scale(1 / picture.pixelRatio, 1 / picture.pixelRatio);
        painter.setClipRect(qRectOf(picture.tracePlot), Qt::IntersectClip);
        for (const TraceStroke& stroke : picture.traces) drawStroke(painter, stroke);
    }
    painter.restore();
}

}  // namespace

BandResult drawBand(QPainter& painter, const QRect& area, const TraceBand& band) {
    const QtMeasure measure(painter.font());
    BandDrawing drawing = layOutBand(rectOf(area), band, measure, pixelRatio(painter));
    paintPicture(painter, drawing.picture);
    // A member of a local is not moved implicitly on return; without std::move the result's
    // strings and vectors would be copied.
    return std::move(drawing.result);
}

std::vector<BandResult> drawBands(QPainter& painter, const QRect& area,
                                  const std::vector<TraceBand>& bands) {
    std::vector<BandResult> results;
    // Pairs rectangle k with band k, so bandAreas must not return more rectangles than the count
    // it is given.
    for (std::size_t k = 0; const PixelRect& band : bandAreas(rectOf(area), bands.size()))
        results.push_back(drawBand(painter, qRectOf(band), bands[k++]));
    return results;
}
