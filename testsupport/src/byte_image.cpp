/*
 * Holds a file image as a growable byte buffer, with numbers stored little-endian whatever the
 * host's byte order. Writes and reads reach the bytes through the two at() overloads: the
 * non-const one grows the buffer with zeros to fit, the const one throws when the range passes the
 * end.
 */
#include "testsupport/byte_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testsupport {

// The pointer lasts until the next write that grows the buffer, so callers use it at once.
std::uint8_t* ByteImage::at(std::size_t offset, std::size_t count) {
    if (bytes_.size() < offset + count) bytes_.resize(offset + count, 0);
    return bytes_.data() + offset;
}

const std::uint8_t* ByteImage::at(std::size_t offset, std::size_t count) const {
    if (bytes_.size() < offset + count) throw std::out_of_range("ByteImage read past the end");
    return bytes_.data() + offset;
}

void ByteImage::putU8(std::size_t offset, std::uint8_t value) { *at(offset, 1) = value; }

void ByteImage::putI16(std::size_t offset, std::int16_t value) {
    // Low byte first: -2 is 0xFFFE and is stored as FE FF.
    putU8(offset, static_cast<std::uint8_t>(value & 0xFF));
    putU8(offset + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void ByteImage::putU32(std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        putU8(offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteImage::putI32(std::size_t offset, std::int32_t value) {
    putU32(offset, static_cast<std::uint32_t>(value));
}

void ByteImage::putF32(std::size_t offset, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    putU32(offset, bits);
}

void ByteImage::putBytes(std::size_t offset, const void* data, std::size_t count) {
    // A count of zero neither grows the image nor hands memcpy a null pointer.
    if (count != 0) std::memcpy(at(offset, count), data, count);
}

// Text longer than the field is cut, with no terminator added; shorter text is filled up with pad.
void ByteImage::putText(std::size_t offset, std::size_t width, std::string_view text, char pad) {
    std::uint8_t* out = at(offset, width);
    std::size_t n = std::min(width, text.size());
    std::memcpy(out, text.data(), n);
    std::memset(out + n, static_cast<unsigned char>(pad), width - n);
}

void ByteImage::fill(std::size_t offset, std::size_t count, std::uint8_t value) {
    if (count != 0) std::memset(at(offset, count), value, count);
}

std::uint8_t ByteImage::u8(std::size_t offset) const { return *at(offset, 1); }

std::int16_t ByteImage::i16(std::size_t offset) const {
    const std::uint8_t* p = at(offset, 2);
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ByteImage::u32(std::size_t offset) const {
    const std::uint8_t* p = at(offset, 4);
    // Widened before shifting, because a byte promoted to int could reach the sign bit when
    // shifted by 24.
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

std::int32_t ByteImage::i32(std::size_t offset) const {
    return static_cast<std::int32_t>(u32(offset));
}

float ByteImage::f32(std::size_t offset) const {
    std::uint32_t bits = u32(offset);
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Returns the full width, padding included.
std::string ByteImage::text(std::size_t offset, std::size_t width) const {
    const std::uint8_t* p = at(offset, width);
    return std::string(reinterpret_cast<const char*>(p), width);
}

// With a unit of 512, 700 bytes become 1024; an exact multiple stays as it is.
void ByteImage::padTo(std::size_t unit) {
    if (unit != 0 && bytes_.size() % unit != 0)
        bytes_.resize(bytes_.size() + unit - bytes_.size() % unit, 0);
}

}  // namespace testsupport
