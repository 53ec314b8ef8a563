#pragma once
// The sweeps a method takes from a file. In the modes whose sweeps all have the header's length
// (fixed-length events, oscilloscope, episodic), a file cut short ends inside its last sweep:
// the reader still gives that sweep, shorter, but no output may hold it.

#include <cstdint>
#include <string>

#include "abf/abf.h"

struct WholeSweeps {
    std::uint32_t count = 0;     // the sweeps 1..count are whole
    std::uint32_t cutSweep = 0;  // the sweep the file ends inside, 0 for none
};

// Of a file open for reading with this header (its sweepTotal as the open set it). A length
// that cannot be found is left to the read of that sweep to report.
WholeSweeps wholeSweeps(int fileNumber, const AbfHeader& header);

// "cut.abf ends inside sweep 5: sweeps 1..4 are combined"
std::string cutShortText(const std::string& path, const WholeSweeps& sweeps);
