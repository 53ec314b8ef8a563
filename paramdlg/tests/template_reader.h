/*
 * Parses the bytes of a dialog template into plain structs, so that tests can compare what a
 * template says. readDialogTemplate takes the header, the font if there is one, and then the
 * controls, while BlockReader keeps the position in the block. The reads must follow the order of
 * the fields, since each one starts where the last one stopped. A read that does not fit returns
 * false, and that ends the whole parse.
 */
#pragma once
// Reads a template block back as the dialog manager does, independent of the serializer.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct TemplateControl {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint16_t id = 0;
    uint16_t classAtom = 0;
    std::u16string title;
};

struct DialogTemplate {
    uint32_t style = 0;
    uint16_t itemCount = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::u16string title;
    uint16_t pointSize = 0;
    std::u16string typeface;
    std::vector<TemplateControl> controls;  // the first itemCount records
};

namespace templatereader {

constexpr uint16_t kOrdinalMarker = 0xFFFF;
constexpr uint32_t kSetFont = 0x40;

// Reads fields in order; any read past the end fails the whole read.
class BlockReader {
  public:
    explicit BlockReader(std::span<const uint8_t> block) : block_(block) {}

    // Little-endian: the bytes 34 12 give 0x1234. The position moves only when both bytes are
    // there.
    bool u16(uint16_t& v) {
        if (block_.size() - at_ < 2 || at_ > block_.size()) return false;
        v = static_cast<uint16_t>(block_[at_] | block_[at_ + 1] << 8);
        at_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        // The low word comes first: 0x0040 followed by 0x8000 gives 0x80000040.
        uint16_t lo, hi;
        if (!u16(lo) || !u16(hi)) return false;
        v = lo | static_cast<uint32_t>(hi) << 16;
        return true;
    }
    bool i16(int16_t& v) {
        uint16_t u;
        if (!u16(u)) return false;
        // Keeps the bits, so 0xFFFF becomes -1.
        v = static_cast<int16_t>(u);
        return true;
    }
    // Collects characters up to a zero word, which is consumed but not stored. Running out of
    // block before that zero is a failure, even if characters were read.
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
        // A zero word is the whole field: neither a name nor an ordinal follows.
        if (first == 0) return true;
        if (first == kOrdinalMarker) return u16(ordinal);
        // The word already read is the first character of the name, so it is put in front of the
        // rest.
        name += static_cast<char16_t>(first);
        std::u16string rest;
        if (!text(rest)) return false;
        name += rest;
        return true;
    }
    // The position never passes the end, so the subtraction cannot wrap around.
    bool skip(std::size_t n) {
        if (block_.size() - at_ < n) return false;
        at_ += n;
        return true;
    }
    // Counts from the start of the block: position 18 skips 2 bytes to 20, and position 20 skips
    // none.
    bool alignTo4() { return skip(((at_ + 3) & ~std::size_t{3}) - at_); }

  private:
    std::span<const uint8_t> block_;
    std::size_t at_ = 0;
};

}  // namespace templatereader

// False when a record would run past the block.
inline bool readDialogTemplate(std::span<const uint8_t> block, DialogTemplate& out) {
    // Clears what an earlier read left, so that the controls do not add up when a struct is used
    // again.
    out = DialogTemplate{};
    templatereader::BlockReader r(block);
    uint32_t extendedStyle;
    uint16_t menuOrdinal, classOrdinal;
    std::u16string menuName, className;
    // The || chain fixes the order of the reads and stops at the first one that fails.
    if (!r.u32(out.style) || !r.u32(extendedStyle) || !r.u16(out.itemCount) || !r.i16(out.x) ||
        !r.i16(out.y) || !r.i16(out.cx) || !r.i16(out.cy) ||
        !r.nameOrOrdinal(menuOrdinal, menuName) || !r.nameOrOrdinal(classOrdinal, className) ||
        !r.text(out.title)) {
        return false;
    }
    // Size and typeface are in the block only if the style has this bit; reading them without it
    // would take the first control's bytes for a font.
    if (out.style & templatereader::kSetFont) {
        if (!r.u16(out.pointSize) || !r.text(out.typeface)) return false;
    }
    out.controls.reserve(out.itemCount);
    for (uint16_t i = 0; i < out.itemCount; ++i) {
        TemplateControl c;
        // The title's ordinal is read to keep the position right and then dropped.
        uint16_t titleOrdinal, dataSize;
        std::u16string classText;
        if (!r.alignTo4() || !r.u32(c.style) || !r.u32(extendedStyle) || !r.i16(c.x) ||
            !r.i16(c.y) || !r.i16(c.cx) || !r.i16(c.cy) || !r.u16(c.id) ||
            !r.nameOrOrdinal(c.classAtom, classText) || !r.nameOrOrdinal(titleOrdinal, c.title) ||
            !r.u16(dataSize) || !r.skip(dataSize)) {
            // The controls completed before this one stay in out.
            return false;
        }
        out.controls.push_back(std::move(c));
    }
    return true;
}
