// Bands drawn with GDI into a bitmap: the traces inside each band's plot in the palette's colours,
// the plot's frame, and text in the title line.
#include "view_win32/band_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 420;

class Bitmap {
  public:
    Bitmap() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Bitmap() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    HDC dc() const { return dc_; }
    // After GdiFlush, once the drawing is done.
    Rgb at(int x, int y) const {
        return (static_cast<const std::uint32_t*>(bits_)[y * kWidth + x] & 0xffffffu) | 0xff000000u;
    }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

TEST(GdiBands, TracesInsideEachPlotAndTextAboveThem) {
    ScratchDir dir;
    // Three sweeps of rising ramps, more samples than columns.
    std::vector<std::int16_t> data;
    for (int sweep = 1; sweep <= 3; ++sweep)
        for (int i = 0; i < 3000; ++i) data.push_back(static_cast<std::int16_t>(sweep * 500 + i));
    AbfFixture().sweeps(3).samplesPerSweep(3000).samples(data).writeTo(dir.file("r.abf"));
    std::vector<TraceBand> bands(3);
    bands[0].path = dir.file("r.abf");
    bands[1].path = dir.file("r.abf");
    bands[1].sweepList = "2";
    bands[2].path = dir.file("missing.abf");

    Bitmap bitmap;
    const RECT area{0, 0, kWidth, kHeight};
    const std::vector<BandResult> results = paintTraces(bitmap.dc(), area, bands, 13);
    GdiFlush();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].sweepsDrawn, 3u);
    EXPECT_EQ(results[1].sweepsDrawn, 1u);
    EXPECT_EQ(results[2].error, BandErrorFile);

    std::vector<int> inside(3, 0);
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (std::size_t k = 0; k < 3; ++k) {
                if (bitmap.at(x, y) != sweepRgb(k)) continue;
                const bool inPlot =
                    results[0].plotArea.contains(x, y) || results[1].plotArea.contains(x, y);
                inPlot ? ++inside[k] : ++outside;
            }
        }
    }
    // Each ramp crosses its plot; band 2 draws sweep 2 in the first colour.
    EXPECT_GT(inside[0], 2 * results[0].plotArea.width());
    EXPECT_GT(inside[1], results[0].plotArea.width() / 2);
    EXPECT_GT(inside[2], results[0].plotArea.width() / 2);
    EXPECT_EQ(outside, 0);

    for (std::size_t band = 0; band < 2; ++band) {
        SCOPED_TRACE(band);
        const PixelRect& plot = results[band].plotArea;
        // The frame's left edge, one pixel outside the plot, in the text's ink.
        EXPECT_EQ(bitmap.at(plot.left() - 1, (plot.top() + plot.bottom()) / 2), 0xff202020u);
        int dark = 0;
        for (int y = plot.top() - 1 - 14; y < plot.top() - 1; ++y) {
            for (int x = 0; x < kWidth; ++x) dark += (bitmap.at(x, y) & 0xff) < 0x80;
        }
        EXPECT_GT(dark, 30) << "no title text above the plot";
    }
    // The band that cannot be drawn says why in red ink.
    int red = 0;
    for (int y = kHeight * 2 / 3 + 20; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = bitmap.at(x, y);
            red += ((p >> 16) & 0xff) > 0x80 && ((p >> 8) & 0xff) < 0x60;
        }
    }
    EXPECT_GT(red, 20);
}

}  // namespace
