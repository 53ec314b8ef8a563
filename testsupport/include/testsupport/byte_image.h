#pragma once
// A growable byte buffer with little-endian field writes at absolute offsets.
// Writing past the end grows the buffer with zero bytes, so a fixture can be
// laid out field by field in any order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ByteImage {
  public:
    ByteImage() = default;
    explicit ByteImage(std::size_t size) : bytes_(size, 0) {}

    void putU8(std::size_t offset, std::uint8_t value);
    void putI16(std::size_t offset, std::int16_t value);
    void putI32(std::size_t offset, std::int32_t value);
    void putU32(std::size_t offset, std::uint32_t value);
    void putF32(std::size_t offset, float value);
    void putBytes(std::size_t offset, const void* data, std::size_t count);
    // Fixed-width text: cut to `width`, the rest filled with `pad` (blank by default).
    void putText(std::size_t offset, std::size_t width, std::string_view text, char pad = ' ');
    void fill(std::size_t offset, std::size_t count, std::uint8_t value);

    std::uint8_t u8(std::size_t offset) const;
    std::int16_t i16(std::size_t offset) const;
    std::int32_t i32(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    float f32(std::size_t offset) const;
    std::string text(std::size_t offset, std::size_t width) const;

    // Grows with zero bytes or cuts; the size is then exactly `size`.
    void resize(std::size_t size) { bytes_.resize(size, 0); }
    // Zero bytes up to the next multiple of `unit` (nothing when already aligned).
    void padTo(std::size_t unit);
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& data() { return bytes_; }
    const std::vector<std::uint8_t>& data() const { return bytes_; }

  private:
    std::uint8_t* at(std::size_t offset, std::size_t count);
    const std::uint8_t* at(std::size_t offset, std::size_t count) const;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace testsupport
