#pragma once
// Numbers in a channel's unit as text, the same in every locale.

#include <cstdint>
#include <string>

// Decimals that keep neighbouring counts apart when one count is `scale` units: enough for a
// tenth of a count, at least 0, at most 12.
int decimalsForScale(double scale);

// `value` with at most `decimals` decimals, trailing zeros (and a bare point) dropped, never "-0".
std::string decimalText(double value, int decimals);

// Time from the sweep start of scan `index` when one scan lasts `scanTenthsUs` tenths of a
// microsecond, in ms, exactly (at most 4 decimals).
std::string scanTimeMs(std::uint64_t index, std::uint64_t scanTenthsUs);
