#pragma once
// The main window's central area: the bands the model says to show, drawn into a bitmap of the
// area's size when the content, the size or the dots per inch change, and copied on paint.

#include <windows.h>

#include <string>
#include <vector>

#include "appmodel/view_content.h"

// The text size of the bands at `dpi` dots per inch, in device pixels.
int traceFontPixels(int dpi);

class TraceArea {
  public:
    TraceArea() = default;
    ~TraceArea();
    TraceArea(const TraceArea&) = delete;
    TraceArea& operator=(const TraceArea&) = delete;

    // True when the area must be painted again: the content differs from what is drawn, or
    // `force` (a file rewritten under the same name).
    bool setContent(ViewContent content, bool force);
    const std::vector<BandResult>& results() const { return results_; }

    // Paints `area` of `dc` (a window's), drawing first where the picture is stale; with
    // `settling` (a resize under way) an old picture stays as it was and new space is blank.
    void paint(HDC dc, const RECT& area, int dpi, bool settling = false);

    // What the pointer at (x, y) of the area reads in the drawn bands; empty where it reads none.
    std::string readoutAt(int x, int y) const;

  private:
    void draw(HDC dc, int width, int height, int dpi);

    ViewContent content_;
    std::vector<BandResult> results_;
    HBITMAP bitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int dpi_ = 0;
    bool stale_ = true;
};
