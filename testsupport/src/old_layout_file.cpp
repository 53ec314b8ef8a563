/*
 * Builds a header area in one of two older layouts, recording or stimulation, for tests to save as
 * a file. The constructor blanks the text areas and sets parameters 0 and 8; the chained setters
 * then write straight into the image, so a later call overwrites an earlier one. Setters throw on
 * an index out of range or a field that the chosen layout lacks.
 */
#include "testsupport/old_layout_file.h"

#include <bit>
#include <stdexcept>

#include "testsupport/scratch.h"

namespace testsupport {
namespace {

constexpr std::size_t kCommentAt = 320, kCommentWidth = 77;
constexpr std::size_t kLabelAt = 397, kLabelWidth = 80;
constexpr std::size_t kNamesAt = 480, kNameWidth = 10;
// The user list and the parameters at 576 share bytes 512-639 with the input names (480-639),
// which is why the setters check the layout.
constexpr std::size_t kUserListAt = 512, kUserListWidth = 64;
constexpr std::size_t kParams80At = 576;
constexpr std::size_t kParams96At = 640;
constexpr std::size_t kUnitsAt = 896, kUnitWidth = 8;
constexpr int kEntries = 16;

std::size_t entryAt(std::size_t base, std::size_t width, int entry) {
    if (entry < 0 || entry >= kEntries) throw std::out_of_range("input entry out of range");
    return base + width * static_cast<std::size_t>(entry);
}

}  // namespace

// The exponent grows by 2 because MBF has a bias of 129 and puts the binary point before the
// leading one. So 10.0f, with exponent 130 and mantissa 0x200000, becomes 0x84200000.
std::uint32_t floatToMbf(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const std::uint32_t sign = bits >> 31;
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    // Zero and subnormal values become plain zero, and the sign is dropped.
    if (exponent == 0) return 0;
    std::uint32_t mbfExponent = exponent + 2;
    // Infinities, NaNs and values too large for MBF saturate to its largest magnitude, with the
    // sign kept.
    if (exponent == 0xFFu || mbfExponent > 0xFFu) {
        mbfExponent = 0xFFu;
        mantissa = 0x7FFFFFu;
    }
    return (mbfExponent << 24) | (sign << 23) | mantissa;
}

OldLayoutFile::OldLayoutFile(OldLayout layout, float version, OldFloats floats)
    : layout_(layout), floats_(floats), image_(kOldHeaderAreaBytes) {
    // One fill covers both areas, since the label starts where the comment ends (320 + 77 = 397).
    image_.fill(kCommentAt, kCommentWidth + kLabelWidth, ' ');
    if (layout_ == OldLayout::LayoutRecording)
        image_.fill(kNamesAt, kEntries * kNameWidth, ' ');
    else
        image_.fill(kUserListAt, kUserListWidth, ' ');
    image_.fill(kUnitsAt, kEntries * kUnitWidth, ' ');
    param(0, layout_ == OldLayout::LayoutRecording ? 10.0f : 1.0f);
    param(8, version);
}

OldLayoutFile& OldLayoutFile::param(int n, float value) {
    if (n < 0 || n >= kOldParamsStored) throw std::out_of_range("parameter index out of range");
    // The float format chosen at construction applies to these first 80 parameters; later ones are
    // stored as IEEE floats in both layouts.
    if (n < 80) {
        image_.putU32(4 * static_cast<std::size_t>(n), floats_ == OldFloats::FloatsMbf
                                                           ? floatToMbf(value)
                                                           : std::bit_cast<std::uint32_t>(value));
    } else if (n < 96) {
        if (layout_ != OldLayout::LayoutStimulation)
            throw std::out_of_range("P[80]..P[95] exist only in the stimulation layout");
        image_.putF32(kParams80At + 4 * static_cast<std::size_t>(n - 80), value);
    } else {
        // Parameter 100 lands at 640 + 4 * 4 = 656.
        image_.putF32(kParams96At + 4 * static_cast<std::size_t>(n - 96), value);
    }
    return *this;
}

// Skips the float conversion, so a test can store bit patterns that param() would not produce.
OldLayoutFile& OldLayoutFile::paramBits(int n, std::uint32_t bits) {
    if (n < 0 || n >= 80) throw std::out_of_range("raw parameter index out of range");
    image_.putU32(4 * static_cast<std::size_t>(n), bits);
    return *this;
}

OldLayoutFile& OldLayoutFile::comment(std::string_view text) {
    image_.putText(kCommentAt, kCommentWidth, text);
    return *this;
}

// Writes without padding, so several pieces of text can be placed side by side in the area.
OldLayoutFile& OldLayoutFile::label(std::size_t at, std::string_view text) {
    if (at + text.size() > kLabelWidth) throw std::out_of_range("text outside the label area");
    image_.putBytes(kLabelAt + at, text.data(), text.size());
    return *this;
}

OldLayoutFile& OldLayoutFile::inputName(int entry, std::string_view text) {
    if (layout_ != OldLayout::LayoutRecording)
        throw std::logic_error("input names exist only in the recording layout");
    image_.putText(entryAt(kNamesAt, kNameWidth, entry), kNameWidth, text);
    return *this;
}

OldLayoutFile& OldLayoutFile::inputUnits(int entry, std::string_view text) {
    image_.putText(entryAt(kUnitsAt, kUnitWidth, entry), kUnitWidth, text);
    return *this;
}

OldLayoutFile& OldLayoutFile::userList(std::string_view text) {
    if (layout_ != OldLayout::LayoutStimulation)
        throw std::logic_error("a user list exists only in the stimulation layout");
    image_.putText(kUserListAt, kUserListWidth, text);
    return *this;
}

void OldLayoutFile::save(const std::string& path) const { writeFileBytes(path, image_); }

}  // namespace testsupport
