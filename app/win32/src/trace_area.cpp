/*
 * Keeps a picture of the bands, or of a hint when there are none, in an off-screen bitmap and
 * copies it to the window on paint. setContent only stores the content and marks the picture
 * stale; the next paint of a non-empty area redraws it. Drawing bands also yields the results from
 * which readoutAt answers, so readouts are empty between new content and the next drawing.
 */
#include "trace_area.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "platform/utf16.h"
#include "view_win32/band_painter.h"

namespace {

constexpr int kFontPoints = 9;  // the Linux program's default text size
constexpr COLORREF kHintInk = RGB(0x70, 0x70, 0x70);
constexpr int kHintMargin = 8;  // logical pixels

// A device context for drawing into `bitmap`, given back at the end of the scope.
class MemoryDc {
  public:
    MemoryDc(HDC like, HBITMAP bitmap)
        : dc_(CreateCompatibleDC(like)), old_(SelectObject(dc_, bitmap)) {}
    ~MemoryDc() {
        // The bitmap is selected out first: DeleteObject fails on a bitmap still selected into a
        // device context, and draw may delete this one later.
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc_; }

  private:
    HDC dc_;
    HGDIOBJ old_;
};

void drawHint(HDC dc, const RECT& whole, const std::string& hint, int dpi) {
    LOGFONTW face{};
    // A negative height asks for the height of the characters, without the internal leading a
    // positive one would include.
    face.lfHeight = -traceFontPixels(dpi);
    face.lfQuality = CLEARTYPE_QUALITY;
    face.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    wcscpy(face.lfFaceName, L"Segoe UI");
    HFONT font = CreateFontIndirectW(&face);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kHintInk);
    const int margin = MulDiv(kHintMargin, dpi, 96);
    RECT box{whole.left + margin, whole.top + margin, whole.right - margin, whole.bottom - margin};
    const std::wstring text = toUtf16(hint);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace

// A point is 1/72 inch, so 9 points at 96 dpi make 9 * 96 / 72 = 12 pixels; a dpi of zero or less
// counts as 96.
int traceFontPixels(int dpi) { return MulDiv(kFontPoints, dpi > 0 ? dpi : 96, 72); }

TraceArea::~TraceArea() {
    if (bitmap_) DeleteObject(bitmap_);
}

bool TraceArea::setContent(ViewContent content, bool force) {
    // While stale_ is set even equal content returns true, since it has not been drawn yet.
    if (!force && !stale_ && sameContent(content, content_)) return false;
    content_ = std::move(content);
    results_.clear();
    stale_ = true;
    return true;
}

void TraceArea::paint(HDC dc, const RECT& area, int dpi, bool settling) {
    const int width = std::max(0, static_cast<int>(area.right - area.left));
    const int height = std::max(0, static_cast<int>(area.bottom - area.top));
    if (width == 0 || height == 0) return;
    const bool fits = width == width_ && height == height_ && dpi == dpi_;
    // During a resize a changed size or dpi alone does not redraw; new content or a missing bitmap
    // still does.
    if (!bitmap_ || stale_ || (!fits && !settling)) draw(dc, width, height, dpi);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const MemoryDc memory(dc, bitmap_);
    BitBlt(dc, area.left, area.top, std::min(width, width_), std::min(height, height_),
           memory.get(), 0, 0, SRCCOPY);
}

void TraceArea::draw(HDC dc, int width, int height, int dpi) {
    if (bitmap_ && (width != width_ || height != height_)) {
        DeleteObject(bitmap_);
        bitmap_ = nullptr;
    }
    // Made from the caller's device context: a fresh memory one holds a monochrome bitmap, and a
    // bitmap compatible with that would have no colours.
    if (!bitmap_) bitmap_ = CreateCompatibleBitmap(dc, width, height);
    width_ = width;
    height_ = height;
    dpi_ = dpi;
    stale_ = false;
    const MemoryDc memory(dc, bitmap_);
    const RECT whole{0, 0, width, height};
    FillRect(memory.get(), &whole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (content_.bands.empty()) {
        results_.clear();
        drawHint(memory.get(), whole, content_.hint, dpi);
    } else {
        results_ = paintTraces(memory.get(), whole, content_.bands, traceFontPixels(dpi));
    }
}

std::string TraceArea::readoutAt(int x, int y) const {
    // Results and bands pair up by index, so differing counts give no readout.
    if (stale_ || results_.size() != content_.bands.size()) return {};
    for (std::size_t k = 0; k < results_.size(); ++k) {
        if (!results_[k].plotArea.contains(x, y)) continue;
        const std::optional<BandReadout> readout =
            bandReadout(content_.bands[k], results_[k], x, y);
        return readout ? readout->text : std::string();
    }
    return {};
}
