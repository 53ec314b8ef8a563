/*
 * Paints bands of traces through GDI. paintTraces selects a font, has each band laid out with the
 * measure of that same font and paints the picture at once, so texts are drawn with the widths
 * they were fitted to. paintPicture fills the background, draws the marks in their order, then
 * narrows the clip region to the plot and strokes the traces over them. Colours travel through the
 * context's own pen and brush colour, which must be set before each drawing call that relies on
 * them. Texts are held as UTF-8 and converted to UTF-16 for GDI.
 */
#include "view_win32/band_painter.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kFontFace[] = L"Segoe UI";
constexpr wchar_t kEllipsis[] = L"\u2026";

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // The first call only counts the UTF-16 units and the second fills the string. As the length
    // is passed explicitly, no terminating NUL is counted; a length of zero would be an error,
    // hence the early return.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(0, n)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& utf16) {
    if (utf16.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(0, n)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

int wideWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    if (text.empty() ||
        !GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

// Rgb holds red in bits 16 to 23, COLORREF in its lowest byte: 0xff8000 becomes 0x0080ff. Bits
// above 23 are dropped.
COLORREF colourOf(Rgb rgb) { return RGB((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff); }

// A RECT ends one past its last pixel, so it takes x + w where right() would be one less: {10, 20,
// 500, 260} ends at 510 and 280.
RECT rectOf(const PixelRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// A GDI object selected into a device context for the life of the scope, then deleted.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
    ~Selected() {
        // The old object goes back first, because a GDI object must not be deleted while it is
        // selected.
        SelectObject(dc_, old_);
        DeleteObject(object_);
    }
    // A copy would delete the same object a second time.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ old_;
};

HFONT makeFont(int pixels, int tenthsOfDegrees) {
    LOGFONTW font{};
    font.lfHeight = -pixels;  // the em, as a pixel size
    font.lfEscapement = tenthsOfDegrees;
    font.lfOrientation = tenthsOfDegrees;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // Copies the terminating NUL too; the name with its NUL must fit the 32 characters of
    // lfFaceName.
    std::copy(std::begin(kFontFace), std::end(kFontFace), font.lfFaceName);
    return CreateFontIndirectW(&font);
}

// The device context's drawing state, and its clip region, restored at the end of the scope.
class SavedState {
  public:
    explicit SavedState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    // Returns to the level this object saved, so scopes may nest, as paintPicture's does within
    // paintTraces.
    ~SavedState() { RestoreDC(dc_, saved_); }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

  private:
    HDC dc_;
    int saved_;
};

void drawLine(HDC dc, const PictureLine& line) {
    MoveToEx(dc, line.from.x, line.from.y, nullptr);
    LineTo(dc, line.to.x, line.to.y);
    // LineTo stops short of its end; the picture's lines include both ends.
    SetPixelV(dc, line.to.x, line.to.y, GetDCPenColor(dc));
}

UINT formatOf(unsigned align) {
    // Without DT_NOPREFIX an ampersand in a label would vanish and underline the next character.
    // Left and top need no flag, their values being zero.
    UINT format = DT_NOPREFIX;
    if (align & TextAlignRight) format |= DT_RIGHT;
    if (align & TextAlignHCenter) format |= DT_CENTER;
    if (!(align & TextAlignWrap)) {
        format |= DT_SINGLELINE;
        // DrawText heeds DT_VCENTER only together with DT_SINGLELINE; drawText centres wrapped
        // text itself.
        if (align & TextAlignVCenter) format |= DT_VCENTER;
    } else {
        format |= DT_WORDBREAK;
    }
    return format;
}

void drawText(HDC dc, const PictureMark& mark, int fontPixels) {
    SetTextColor(dc, colourOf(mark.colour));
    const std::wstring text = wide(mark.text);
    if (mark.upward) {
        // Turned a quarter counter-clockwise: the box's x runs up from the origin, its y right.
        const Selected font(dc, makeFont(fontPixels, 900));
        // Centres the text along the box: 60 pixels of text in a width of 100 start 20 in. GDI
        // measures as if the text were level, so the turned font gives the usual width. The result
        // is subtracted from origin.y, since the text runs up.
        const int along =
            mark.box.left() + std::max(0, (mark.box.width() - wideWidth(dc, text)) / 2);
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        ExtTextOutW(dc, mark.origin.x + mark.box.top(), mark.origin.y - along, 0, nullptr,
                    text.data(), static_cast<UINT>(text.size()), nullptr);
        return;
    }
    RECT box = rectOf(mark.box);
    if ((mark.align & TextAlignWrap) && (mark.align & TextAlignVCenter)) {
        // DrawText centres only a single line; a wrapped text is measured and moved down.
        RECT measured = box;
        const int height = DrawTextW(dc, text.data(), static_cast<int>(text.size()), &measured,
                                     formatOf(mark.align) | DT_CALCRECT);
        box.top += std::max(0, static_cast<int>(box.bottom - box.top) - height) / 2;
    }
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box, formatOf(mark.align));
}

void drawStroke(HDC dc, const TraceStroke& stroke) {
    const COLORREF colour = colourOf(stroke.colour);
    SetDCPenColor(dc, colour);
    SetDCBrushColor(dc, colour);
    const HBRUSH brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    for (const PictureLine& line : stroke.columns) {
        // FillRect leaves out the right and bottom edges, hence the + 1: a column whose ends share
        // one y still paints one pixel.
        const RECT column{line.from.x, std::min(line.from.y, line.to.y), line.from.x + 1,
                          std::max(line.from.y, line.to.y) + 1};
        FillRect(dc, &column, brush);
    }
    std::vector<POINT> points;
    for (const std::vector<PixelPoint>& run : stroke.runs) {
        points.clear();
        for (const PixelPoint& p : run) points.push_back({p.x, p.y});
        // Polyline needs two points and does not draw the last one. The pixel set below completes
        // the line, and is all there is of a run with a single point.
        if (points.size() > 1) Polyline(dc, points.data(), static_cast<int>(points.size()));
        if (!points.empty()) SetPixelV(dc, points.back().x, points.back().y, colour);
    }
}

int fontPixelsOf(HDC dc) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Height less internal leading is the em size, the measure makeFont takes. Upright text thus
    // matches the font the caller selected.
    return metrics.tmHeight - metrics.tmInternalLeading;
}

}  // namespace

GdiMeasure::GdiMeasure(HDC dc) : dc_(dc) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight_ = metrics.tmHeight;
}

int GdiMeasure::width(const std::string& text) const { return wideWidth(dc_, wide(text)); }

std::string GdiMeasure::elided(const std::string& text, TextElide mode, int room) const {
    const std::wstring whole = wide(text);
    if (wideWidth(dc_, whole) <= room) return text;
    // The most characters that fit with the ellipsis, found by halving.
    auto shortened = [&](std::size_t keep) {
        if (mode == TextElideRight) return whole.substr(0, keep) + kEllipsis;
        const std::size_t head = (keep + 1) / 2;
        return whole.substr(0, head) + kEllipsis + whole.substr(whole.size() - (keep - head));
    };
    std::size_t low = 0, high = whole.size();
    while (low < high) {
        // Rounded up so that the search ends: with low = 3 and high = 4 it tries 4, whereas
        // rounding down would try 3 again without end. low holds the largest count found to fit,
        // or zero, which is never measured.
        const std::size_t mid = (low + high + 1) / 2;
        if (wideWidth(dc_, shortened(mid)) <= room) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Zero kept characters may mean that not even the ellipsis fits; then the text is left out.
    return low == 0 && wideWidth(dc_, kEllipsis) > room ? std::string() : narrow(shortened(low));
}

void paintPicture(HDC dc, const BandPicture& picture) {
    if (picture.area.empty()) return;
    const SavedState state(dc);
    const int fontPixels = fontPixelsOf(dc);
    IntersectClipRect(dc, picture.area.left(), picture.area.top(), picture.area.right() + 1,
                      picture.area.bottom() + 1);
    SetBkMode(dc, TRANSPARENT);
    // SetDCPenColor shows only while DC_PEN is selected. Stock objects need no deleting.
    SelectObject(dc, GetStockObject(DC_PEN));
    // Keeps Rectangle from filling a frame and hiding what was drawn before it.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetDCBrushColor(dc, colourOf(picture.background));
    const RECT area = rectOf(picture.area);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    for (const PictureMark& mark : picture.marks) {
        SetDCPenColor(dc, colourOf(mark.colour));
        switch (mark.kind) {
            case MarkKindLine:
                drawLine(dc, mark.line);
                break;
            case MarkKindFrame:
                // Rectangle stops one short of the edges it is given, so + 2 puts the right and
                // bottom sides one pixel beyond the box: a box over columns 0 to 9 gets its right
                // side in column 10.
                Rectangle(dc, mark.box.left(), mark.box.top(), mark.box.right() + 2,
                          mark.box.bottom() + 2);
                break;
            case MarkKindText:
                drawText(dc, mark, fontPixels);
                break;
        }
    }
    // Drawn at a pixel ratio of 1: the picture's device pixels are the context's.
    IntersectClipRect(dc, picture.tracePlot.left(), picture.tracePlot.top(),
                      picture.tracePlot.right() + 1, picture.tracePlot.bottom() + 1);
    for (const TraceStroke& stroke : picture.traces) drawStroke(dc, stroke);
}

std::vector<BandResult> paintTraces(HDC dc, const RECT& area, const std::vector<TraceBand>& bands,
                                    int fontPixels) {
    std::vector<BandResult> results;
    const SavedState state(dc);
    // Declared after state and so destroyed first: the font is deselected and deleted before the
    // context is restored.
    const Selected font(dc, makeFont(fontPixels, 0));
    const GdiMeasure measure(dc);
    const PixelRect whole{area.left, area.top, area.right - area.left, area.bottom - area.top};
    for (std::size_t k = 0; const PixelRect& band : bandAreas(whole, bands.size())) {
        // The area is already in device pixels, so the ratio is 1.
        BandDrawing drawing = layOutBand(band, bands[k++], measure, 1.0);
        paintPicture(dc, drawing.picture);
        results.push_back(std::move(drawing.result));
    }
    return results;
}
