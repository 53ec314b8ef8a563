/*
 * Moves 16-bit and 32-bit integers and floats between byte buffers and variables. The memcpy keeps
 * unaligned positions legal, where a pointer cast would not. The caller must supply two bytes for
 * the 16-bit helpers and four for the others.
 */
#pragma once
// Little-endian fields in byte buffers, through memcpy (the build refuses big-endian hosts).

#include <cstdint>
#include <cstring>

// Bytes 34 12 in hex give 0x1234.
inline std::int16_t getLe16(const unsigned char* p) {
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline std::int32_t getLe32(const unsigned char* p) {
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline std::uint32_t getLeU32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline float getLeFloat(const unsigned char* p) {
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void putLe16(unsigned char* p, std::int16_t v) { std::memcpy(p, &v, sizeof v); }
inline void putLe32(unsigned char* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }
inline void putLeU32(unsigned char* p, std::uint32_t v) { std::memcpy(p, &v, sizeof v); }
inline void putLeFloat(unsigned char* p, float v) { std::memcpy(p, &v, sizeof v); }
