#pragma once
// Bands of traces drawn with GDI into a device context, in device pixels: a caller on a scaled
// display gives the area and the font size in the display's pixels.

#include <windows.h>

#include <vector>

#include "view/band_picture.h"
#include "view/trace_band.h"

// Draws the bands stacked in `area` (bandAreas) with a sans-serif font of `fontPixels` pixels;
// one result per band, in order. Leaves the device context as it found it.
std::vector<BandResult> paintTraces(HDC dc, const RECT& area, const std::vector<TraceBand>& bands,
                                    int fontPixels);

// Draws one laid-out band with the font selected in `dc`.
void paintPicture(HDC dc, const BandPicture& picture);

// The text measure of the font selected in `dc`.
class GdiMeasure : public TextMeasure {
  public:
    explicit GdiMeasure(HDC dc);
    int lineHeight() const override { return lineHeight_; }
    int width(const std::string& text) const override;
    std::string elided(const std::string& text, TextElide mode, int width) const override;

  private:
    HDC dc_;
    int lineHeight_ = 0;
};
