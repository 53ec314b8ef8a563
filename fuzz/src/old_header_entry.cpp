// The two older layouts' headers, built from parameters the input chooses, then opened and read
// as every data file is (the abfread checks). Random bytes seldom make a header the converter
// takes far: here the input names parameters and gives small whole numbers or raw floats.
//
// Input: one byte (bit 0: stimulation layout, bit 1: MBF floats), one byte of version (tenths,
// 0..255), one byte N, then N settings of 3 bytes (parameter index 0..159, value as int16 little
// endian) or, with bit 7 of the index byte set, of 5 bytes (index, float bits); then a byte of
// text length L and L bytes of file comment and label; the rest is data after the header area.

#include <cstring>
#include <span>
#include <string_view>

#include "fuzz/targets.h"
#include "testsupport/old_layout_file.h"

namespace {

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : rest_(bytes) {}
    bool has(std::size_t n) const { return rest_.size() >= n; }
    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        std::uint8_t b = rest_[0];
        rest_ = rest_.subspan(1);
        return b;
    }
    std::uint32_t word(int bytes) {
        std::uint32_t w = 0;
        for (int i = 0; i < bytes; ++i) w |= std::uint32_t(byte()) << (8 * i);
        return w;
    }
    std::string_view text(std::size_t n) {
        n = std::min(n, rest_.size());
        std::string_view t(reinterpret_cast<const char*>(rest_.data()), n);
        rest_ = rest_.subspan(n);
        return t;
    }
    std::span<const std::uint8_t> rest() const { return rest_; }

  private:
    std::span<const std::uint8_t> rest_;
};

}  // namespace

void fuzzOldHeader(const std::uint8_t* data, std::size_t size) {
    using testsupport::OldLayoutFile;
    Reader in({data, size});
    const std::uint8_t kind = in.byte();
    const float version = float(in.byte()) / 10.0f;
    OldLayoutFile file(
        kind & 1 ? testsupport::OldLayout::LayoutStimulation
                 : testsupport::OldLayout::LayoutRecording,
        version, kind & 2 ? testsupport::OldFloats::FloatsMbf : testsupport::OldFloats::FloatsIeee);
    for (int n = in.byte(); n > 0 && in.has(3); --n) {
        const std::uint8_t index = in.byte();
        const int param = (index & 0x7f) % testsupport::kOldParamsStored;
        float value = 0;
        if (index & 0x80) {
            const std::uint32_t bits = in.word(4);
            std::memcpy(&value, &bits, sizeof value);
        } else {
            value = float(std::int16_t(in.word(2)));
        }
        // Only the stimulation layout has P[80]..P[95].
        if (param >= 80 && param < 96 && !(kind & 1)) continue;
        file.param(param, value);
    }
    const std::string_view text = in.text(in.byte());
    file.comment(text.substr(0, 77));
    if (text.size() > 77) file.label(0, text.substr(77, 80));

    std::span<const std::uint8_t> rest = in.rest();
    if (!rest.empty())
        file.image().putBytes(testsupport::kOldHeaderAreaBytes, rest.data(), rest.size());
    const std::vector<std::uint8_t>& bytes = file.image().data();
    fuzzAbfRead(bytes.data(), bytes.size());
}
