#pragma once
// Raw-byte builder for the two data-file layouts that predate ABF: the event/gap-free
// recording layout and the episodic-stimulation layout. The builder writes bytes at fixed
// places and knows nothing of how a reader interprets them.
//
// Header area (two 512-byte blocks), offsets from the start of the file:
//     0  320  parameters P[0]..P[79], 32-bit floats, IEEE or MBF
//   320   77  file comment
//   397   80  label area
//   480  160  recording layout: 16 input names of 10 characters
//   512   64  stimulation layout: user list text
//   576   64  stimulation layout: P[80]..P[95], IEEE
//   640  256  P[96]..P[159], IEEE
//   896  128  16 input units of 8 characters
//  1024       data blocks, sweep tables, tag counts: whatever the test places in image()
//
// Text areas start blank. Only P[0]..P[79] follow the chosen encoding; the later parameter
// ranges are always IEEE floats.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "testsupport/byte_image.h"

namespace testsupport {

enum class OldLayout { LayoutRecording, LayoutStimulation };
enum class OldFloats { FloatsIeee, FloatsMbf };

// Encodes an IEEE single as a Microsoft binary format word. Zero and denormals give 0;
// infinities, NaN and values too large for MBF saturate at the largest MBF magnitude.
std::uint32_t floatToMbf(float value);

inline constexpr std::size_t kOldHeaderAreaBytes = 1024;
inline constexpr int kOldParamsStored = 160;

class OldLayoutFile {
  public:
    // P[0] is the layout's kind (10 or 1) and P[8] the version; every other parameter is 0.
    OldLayoutFile(OldLayout layout, float version, OldFloats floats = OldFloats::FloatsIeee);

    // n in 0..159; P[80]..P[95] exist only in the stimulation layout.
    OldLayoutFile& param(int n, float value);
    // Stores a raw word for one of P[0]..P[79], bypassing the encoding.
    OldLayoutFile& paramBits(int n, std::uint32_t bits);
    OldLayoutFile& comment(std::string_view text);
    // Text at byte `at` of the 80-byte label area.
    OldLayoutFile& label(std::size_t at, std::string_view text);
    OldLayoutFile& inputName(int entry, std::string_view text);  // recording layout
    OldLayoutFile& inputUnits(int entry, std::string_view text);
    OldLayoutFile& userList(std::string_view text);  // stimulation layout

    // The bytes, for data, sweep tables and any raw patch; it grows as written.
    ByteImage& image() { return image_; }
    const ByteImage& image() const { return image_; }
    void save(const std::string& path) const;

  private:
    OldLayout layout_;
    OldFloats floats_;
    ByteImage image_;
};

}  // namespace testsupport
