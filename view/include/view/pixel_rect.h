#pragma once
// A rectangle of whole pixels, with the edges a painter draws to: right() and bottom() are the
// last pixel inside it, as in most toolkits.

struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    int left() const { return x; }
    int top() const { return y; }
    int right() const { return x + w - 1; }
    int bottom() const { return y + h - 1; }
    int width() const { return w; }
    int height() const { return h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const {
        return !empty() && px >= x && px <= right() && py >= y && py <= bottom();
    }
    PixelRect adjusted(int dLeft, int dTop, int dRight, int dBottom) const {
        return {x + dLeft, y + dTop, w - dLeft + dRight, h - dTop + dBottom};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The rectangle from one corner pixel to the other, both inside it.
inline PixelRect rectFromCorners(int left, int top, int right, int bottom) {
    return {left, top, right - left + 1, bottom - top + 1};
}
