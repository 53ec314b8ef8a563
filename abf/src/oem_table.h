#pragma once
// Text of files written on DOS machines: OEM code page 437 to ANSI code page 1252.

#include <array>
#include <cstddef>
#include <cstdint>

std::uint8_t oemToAnsi(std::uint8_t oem);

// Converts `count` bytes in place, NUL bytes included (they map to themselves).
void oemToAnsiInPlace(char* text, std::size_t count);
