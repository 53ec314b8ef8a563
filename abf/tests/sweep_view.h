#pragma once
// The sweep table of an open file as the public calls show it. Fixture data are
// rampSample(i) = i + 1 for sample i, so a sweep's first sample tells where it begins.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "abf/abf.h"
#include "opened_file.h"

struct SweepView {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::int32_t firstIndex = 0;  // sample index (all channels) where the sweep begins

    bool operator==(const SweepView&) const = default;
};

inline void PrintTo(const SweepView& v, std::ostream* os) {
    *os << "{start " << v.start << ", length " << v.length << ", first " << v.firstIndex << "}";
}

inline std::vector<SweepView> sweepTable(OpenedFile& f) {
    std::vector<SweepView> table;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(f.header.samplesPerSweep) + 1);
    for (std::uint32_t s = 1; s <= f.sweeps; ++s) {
        SweepView v;
        EXPECT_EQ(abfSweepStart(f.number, &f.header, s, &v.start), 1);
        EXPECT_EQ(abfReadSweep(f.number, &f.header, s, buffer.data(), &v.length), 1);
        v.firstIndex = v.length != 0 ? buffer[0] - 1 : -1;
        table.push_back(v);
    }
    return table;
}
