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
//   u16 size of creation data (0 here; the reader skips that many bytes).
// Texts are 8-bit in code page 1252; each byte becomes one UTF-16 unit.

#include "paramdlg/dialog_template.h"

#include <string_view>

#include "paramdlg/caption.h"

namespace {

constexpr uint16_t kOrdinalMarker = 0xFFFF;
constexpr uint16_t kTemplatePointSize = 8;
constexpr char kTemplateTypeface[] = "MS Sans Serif";
constexpr int kGroupCount = 11;
constexpr int kRadiosPerGroup = 15;

// Code page 1252 at 0x80-0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t fromCp1252(unsigned char c) {
    return c >= 0x80 && c <= 0x9F ? kCp1252High[c - 0x80] : static_cast<char16_t>(c);
}

// Writes fields in order; a field that would run past the block is dropped and remembered.
class BlockWriter {
  public:
    explicit BlockWriter(TemplateBlock& block) : block_(block) {}

    void u16(uint16_t v) {
        if (!room(2)) return;
        block_[at_] = static_cast<uint8_t>(v);
        block_[at_ + 1] = static_cast<uint8_t>(v >> 8);
        at_ += 2;
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void i16(int32_t v) { u16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
    void text(std::string_view ansi) {
        for (char c : ansi) {
            if (c == '\0') break;
            u16(fromCp1252(static_cast<unsigned char>(c)));
        }
        u16(0);
    }
    void alignTo4() {
        std::size_t aligned = (at_ + 3) & ~std::size_t{3};
        if (aligned > block_.size()) {
            overflow_ = true;
            at_ = block_.size();
        } else {
            at_ = aligned;
        }
    }
    bool overflowed() const { return overflow_; }

  private:
    bool room(std::size_t n) {
        if (block_.size() - at_ >= n) return true;
        overflow_ = true;
        return false;
    }

    TemplateBlock& block_;
    std::size_t at_ = 0;
    bool overflow_ = false;
};

struct Rect {
    int32_t x, y, cx, cy;
};

void writeItem(BlockWriter& w, uint32_t style, Rect r, int id, uint16_t classAtom,
               std::string_view title) {
    w.alignTo4();
    w.u32(style);
    w.u32(0);
    w.i16(r.x);
    w.i16(r.y);
    w.i16(r.cx);
    w.i16(r.cy);
    w.u16(static_cast<uint16_t>(id));
    w.u16(kOrdinalMarker);
    w.u16(classAtom);
    w.text(title);
    w.u16(0);
}

// Reads fields in order; any read past the end fails the whole read.
class BlockReader {
  public:
    explicit BlockReader(std::span<const uint8_t> block) : block_(block) {}

    bool u16(uint16_t& v) {
        if (block_.size() - at_ < 2 || at_ > block_.size()) return false;
        v = static_cast<uint16_t>(block_[at_] | block_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        uint16_t lo, hi;
        if (!u16(lo) || !u16(hi)) return false;
        v = lo | static_cast<uint32_t>(hi) << 16;
        return true;
    }
    bool i16(int16_t& v) {
        uint16_t u;
        if (!u16(u)) return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    bool text(std::u16string& out) {
        out.clear();
        for (uint16_t c; u16(c);) {
            if (c == 0) return true;
            out += static_cast<char16_t>(c);
        }
        return false;
    }
    // A name field: 0 for none, 0xFFFF and an ordinal, or a text.
    bool nameOrOrdinal(uint16_t& ordinal, std::u16string& name) {
        ordinal = 0;
        name.clear();
        uint16_t first;
        if (!u16(first)) return false;
        if (first == 0) return true;
        if (first == kOrdinalMarker) return u16(ordinal);
        name += static_cast<char16_t>(first);
        std::u16string rest;
        if (!text(rest)) return false;
        name += rest;
        return true;
    }
    bool skip(std::size_t n) {
        if (block_.size() - at_ < n) return false;
        at_ += n;
        return true;
    }
    bool alignTo4() { return skip(((at_ + 3) & ~std::size_t{3}) - at_); }

  private:
    std::span<const uint8_t> block_;
    std::size_t at_ = 0;
};

}  // namespace

TemplateBlock buildDialogTemplate(DialogSpec& spec, uint32_t textHeight) {
    TemplateBlock block{};
    BlockWriter w(block);

    const int32_t h = static_cast<int32_t>(textHeight);
    const int32_t b = static_cast<int32_t>(3.6 * h);
    spec.buttonHeight = h;
    spec.buttonWidth = b;
    const int32_t x1 = (spec.width - 2 * b) / 3;
    const int32_t y1 = static_cast<int32_t>(spec.height - 1.5 * h);
    // The caption line holds 255 characters; a longer caption is cut so the block always fits.
    std::string caption = spec.caption ? spec.caption : "";
    if (caption.size() > kMaxCaptionLength) caption.resize(kMaxCaptionLength);

    w.u32(kStylePopup | kStyleBorder | kStyleSysMenu | kStyleModalFrame | kStyleSetFont);
    w.u32(0);
    w.u16(kTemplateItemCount);
    w.i16(spec.left);
    w.i16(spec.top);
    w.i16(spec.width);
    w.i16(spec.height);
    w.u16(0);
    w.u16(0);
    w.text(caption);
    w.u16(kTemplatePointSize);
    w.text(kTemplateTypeface);

    const uint32_t shown = kStyleChild | kStyleVisible;
    const Rect bottom{x1, y1, b, h};
    const Rect hidden{1, 1, 20, 20};
    if (spec.hasGoButton) {
        writeItem(w, shown | kStyleTabStop | kButtonDefPush, bottom, IdGo, kClassButton, "&Go");
        writeItem(w, shown | kStyleTabStop, bottom, IdOk, kClassButton, "OK");
    } else {
        writeItem(w, shown | kStyleTabStop | kButtonDefPush, bottom, IdOk, kClassButton, "OK");
    }
    writeItem(w, shown | kStyleTabStop, {b + 2 * x1, y1, b, h}, IdCancel, kClassButton, "Cancel");
    writeItem(w, kStyleChild, hidden, IdExit, kClassButton, "E&xit");
    writeItem(w, kStyleChild, hidden, IdOpen, kClassButton, "&Open");
    writeItem(w, kStyleChild, hidden, IdMinimize, kClassButton, "Minimi&ze");
    writeItem(w, kStyleChild, hidden, IdMinimizeHidden, kClassButton, "Mi&nimize");
    writeItem(w, kStyleChild, hidden, IdPrefs, kClassButton, "&Prefs.");
    writeItem(w, kStyleChild, hidden, IdRead, kClassButton, "&Read");
    writeItem(w, kStyleChild, {1, 1, 2, 2}, IdSave, kClassButton, "&Save");
    writeItem(w, shown | kStaticCenter,
              {static_cast<int32_t>(0.1 * spec.width), static_cast<int32_t>(0.4 * h),
               static_cast<int32_t>(0.8 * spec.width), h},
              IdCaptionLine, kClassStatic, caption);
    for (int g = 0; g < kGroupCount; ++g) {
        writeItem(w, shown | kStyleGroup | kButtonGroupBox,
                  {10, 30, spec.width - 20, 8 * spec.buttonHeight}, IdGroupBox + g, kClassButton,
                  "empty");
        for (int j = 0; j < kRadiosPerGroup; ++j) {
            writeItem(
                w, shown | kButtonAutoRadio,
                {static_cast<int32_t>(1.5 * j * b + 20), 42, static_cast<int32_t>(1.3 * b), h},
                IdRadioButton + kRadiosPerGroup * g + j, kClassButton, "mt");
        }
    }
    return block;
}

bool readDialogTemplate(std::span<const uint8_t> block, DialogTemplate& out) {
    out = DialogTemplate{};
    BlockReader r(block);
    uint32_t extendedStyle;
    uint16_t menuOrdinal, classOrdinal;
    std::u16string menuName, className;
    if (!r.u32(out.style) || !r.u32(extendedStyle) || !r.u16(out.itemCount) || !r.i16(out.x) ||
        !r.i16(out.y) || !r.i16(out.cx) || !r.i16(out.cy) ||
        !r.nameOrOrdinal(menuOrdinal, menuName) || !r.nameOrOrdinal(classOrdinal, className) ||
        !r.text(out.title)) {
        return false;
    }
    if (out.style & kStyleSetFont) {
        if (!r.u16(out.pointSize) || !r.text(out.typeface)) return false;
    }
    out.controls.reserve(out.itemCount);
    for (uint16_t i = 0; i < out.itemCount; ++i) {
        TemplateControl c;
        uint16_t id, titleOrdinal, dataSize;
        std::u16string classText;
        if (!r.alignTo4() || !r.u32(c.style) || !r.u32(extendedStyle) || !r.i16(c.x) ||
            !r.i16(c.y) || !r.i16(c.cx) || !r.i16(c.cy) || !r.u16(id) ||
            !r.nameOrOrdinal(c.classAtom, classText) || !r.nameOrOrdinal(titleOrdinal, c.title) ||
            !r.u16(dataSize) || !r.skip(dataSize)) {
            return false;
        }
        c.id = id;
        out.controls.push_back(std::move(c));
    }
    return true;
}
