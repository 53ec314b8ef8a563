#pragma once
// Tick positions and labels of a plot axis.

#include <string>
#include <vector>

// Values that are whole multiples of a step of 1, 2 or 5 times a power of ten, within
// [low, high], at most `maxCount` of them (at least 2 asked for); the step is the smallest that
// keeps to that count. Empty when the range is not finite or not ascending.
struct AxisTicks {
    std::vector<double> values;
    double step = 0;
};
AxisTicks niceTicks(double low, double high, int maxCount);

// A tick value written with as many decimals as the step needs and no more, independent of the
// locale; never "-0".
std::string tickLabel(double value, double step);
