#pragma once
// Every sweep of an int16 data file as the library reads it, for tests that check outputs.
// Header only: the tests that use it link the library.

#include <cstdint>
#include <string>
#include <vector>

#include "abf/reader.h"

namespace testsupport {

// Empty when the file cannot be opened; a sweep that cannot be read ends the list.
inline std::vector<std::vector<std::int16_t>> readSweeps(const std::string& path) {
    std::vector<std::vector<std::int16_t>> out;
    AbfReader file(path);
    if (!file.isOpen()) return out;
    const AbfHeader& header = file.header();
    for (std::uint32_t s = 1; s <= file.sweepCount(); ++s) {
        std::vector<std::int16_t> buffer(static_cast<std::size_t>(header.samplesPerSweep));
        std::uint32_t count = 0;
        if (!abfReadSweep(file.number(), &header, s, buffer.data(), &count)) break;
        buffer.resize(count);
        out.push_back(std::move(buffer));
    }
    return out;
}

}  // namespace testsupport
