#pragma once
// Bands of traces drawn with a QPainter (a widget's paint event, a QImage), in the painter's font
// and at the device pixel ratio of what it paints on.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

#include "view/band_picture.h"
#include "view/trace_band.h"

class QPainter;

// Draws one band into `area`; leaves the painter's state as it found it.
BandResult drawBand(QPainter& painter, const QRect& area, const TraceBand& band);

// The bands stacked in `area` (bandAreas); one result per band, in order.
std::vector<BandResult> drawBands(QPainter& painter, const QRect& area,
                                  const std::vector<TraceBand>& bands);

inline QColor sweepColour(std::size_t k) { return QColor::fromRgb(sweepRgb(k)); }

inline QRect qRectOf(const PixelRect& r) { return QRect(r.x, r.y, r.w, r.h); }

inline std::optional<BandReadout> bandReadout(const TraceBand& band, const BandResult& result,
                                              const QPoint& position) {
    return bandReadout(band, result, position.x(), position.y());
}
