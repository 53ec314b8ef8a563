// The in-memory dialog template, little-endian throughout.
//
// Header at offset 0:
//   u32 style, u32 extended style, u16 item count, i16 x, y, cx, cy (dialog units),
//   u16 menu (0: none), u16 window class (0: the dialog class),
//   title as UTF-16 with its NUL, then (with kStyleSetFont) u16 point size and the typeface
//   as UTF-16 with its NUL.
// Each item record starts at the next multiple of 4 from the start of the block:
//   u32 style, u32 extended style, i16 x, y, cx, cy, u16 id,
//   u16 0xFFFF and u16 predefined class atom, title as UTF-16 with its NUL,
//   u16 size of creation data (0 here).
// Texts are 8-bit in code page 1252; each byte becomes one UTF-16 unit.

#include "paramdlg/dialog_template.h"

#include <algorithm>

namespace {

constexpr uint16_t kOrdinalMarker = 0xFFFF;

// Code page 1252 at 0x80-0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t fromCp1252(unsigned char c) {
    return c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
}

// Writes fields in order; a field that would run past the block is dropped.
class BlockWriter {
  public:
    explicit BlockWriter(TemplateBlock& block) : block_(block) {}

    void u16(uint16_t v) {
        if (block_.size() - at_ < 2) return;
        block_[at_] = static_cast<uint8_t>(v);
        block_[at_ + 1] = static_cast<uint8_t>(v >> 8);
        at_ += 2;
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void text(std::string_view ansi) {
        for (char16_t c : templateText(ansi)) u16(c);
        u16(0);
    }
    void alignTo4() { at_ = std::min((at_ + 3) & ~std::size_t{3}, block_.size()); }

  private:
    TemplateBlock& block_;
    std::size_t at_ = 0;
};

}  // namespace

std::u16string templateText(std::string_view text) {
    std::u16string out;
    for (char c : text) {
        if (c == '\0') break;
        out += fromCp1252(static_cast<unsigned char>(c));
    }
    return out;
}

TemplateBlock serializeTemplate(const DialogLayout& layout) {
    TemplateBlock block{};
    BlockWriter w(block);
    w.u32(layout.style);
    w.u32(0);
    w.u16(layout.createdCount);
    w.i16(layout.x);
    w.i16(layout.y);
    w.i16(layout.cx);
    w.i16(layout.cy);
    w.u16(0);
    w.u16(0);
    w.text(layout.title);
    if (layout.style & kStyleSetFont) {
        w.u16(layout.pointSize);
        w.text(layout.typeface);
    }
    for (const DialogControl& c : layout.controls) {
        w.alignTo4();
        w.u32(c.style);
        w.u32(0);
        w.i16(c.x);
        w.i16(c.y);
        w.i16(c.cx);
        w.i16(c.cy);
        w.u16(c.id);
        w.u16(kOrdinalMarker);
        w.u16(c.classAtom);
        w.text(c.title);
        w.u16(0);
    }
    return block;
}

TemplateBlock buildDialogTemplate(DialogSpec& spec, uint32_t textHeight) {
    return serializeTemplate(buildDialogLayout(spec, textHeight));
}
