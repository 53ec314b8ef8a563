#pragma once
// A band as plain marks at pixel positions: the background, lines, frames and texts of the title
// and axes in logical pixels, in the order they are drawn, then the traces in device pixels. A
// painter (view_qt, view_win32) draws it as it stands; where a text goes depends on the painter's
// font, so the layout asks the painter to measure.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "view/pixel_rect.h"
#include "view/trace_band.h"

using Rgb = std::uint32_t;  // 0xffRRGGBB

// Where a text sits in its box; TextAlignWrap breaks it into lines at blanks.
enum TextAlign : unsigned {
    TextAlignLeft = 0x1,
    TextAlignRight = 0x2,
    TextAlignHCenter = 0x4,
    TextAlignTop = 0x20,
    TextAlignVCenter = 0x80,
    TextAlignCenter = TextAlignHCenter | TextAlignVCenter,
    TextAlignWrap = 0x1000,
};

enum TextElide { TextElideMiddle, TextElideRight };

// The painter's font, as far as the layout needs it. Texts are UTF-8.
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual int lineHeight() const = 0;
    virtual int width(const std::string& text) const = 0;
    // The text, shortened with an ellipsis where it would be wider than `width`.
    virtual std::string elided(const std::string& text, TextElide mode, int width) const = 0;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A line from one end pixel to the other, both drawn.
struct PictureLine {
    PixelPoint from;
    PixelPoint to;
};

enum MarkKind {
    MarkKindLine,   // from `from` to `to`
    MarkKindFrame,  // the outline of `box`, its right and bottom edges one pixel outside it
    MarkKindText,   // `text` placed in `box` as `align` says
};

struct PictureMark {
    MarkKind kind = MarkKindLine;
    Rgb colour = 0;
    PictureLine line;
    PixelRect box;
    unsigned align = TextAlignLeft | TextAlignTop;
    std::string text;
    // Read from bottom to top: `box` is then in a frame turned a quarter counter-clockwise about
    // `origin`, its x running up the picture and its y to the right.
    bool upward = false;
    PixelPoint origin;
};

// One sweep's trace, a device pixel wide: vertical column lines, or runs of connected points (a
// run of one is a dot).
struct TraceStroke {
    Rgb colour = 0;
    std::vector<PictureLine> columns;  // drawn in `colour`
    std::vector<std::vector<PixelPoint>> runs;
};

struct BandPicture {
    PixelRect area;  // nothing is drawn when empty
    Rgb background = 0;
    std::vector<PictureMark> marks;  // logical pixels, in drawing order
    double pixelRatio = 1;           // device pixels per logical pixel
    PixelRect tracePlot;             // device pixels; traces are clipped to it
    std::vector<TraceStroke> traces;
};

struct BandDrawing {
    BandPicture picture;
    BandResult result;
};

// Lays out one band in `area` (logical pixels): a title line (label; how many sweeps, "first 50 of
// 21474 sweeps" when cut, "sweep 5 incomplete" when the recording ends inside a drawn sweep), axes
// with ticks and labels, and the traces reduced to a column per device pixel.
BandDrawing layOutBand(const PixelRect& area, const TraceBand& band, const TextMeasure& measure,
                       double pixelRatio);

// The bands stacked top to bottom in equal shares of `area`, a small gap between them.
std::vector<PixelRect> bandAreas(const PixelRect& area, std::size_t count);

// The colour of the k-th drawn sweep of a band (from 0): a small fixed palette, repeated.
Rgb sweepRgb(std::size_t k);
std::size_t sweepPaletteSize();
