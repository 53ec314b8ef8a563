#include "axis_ticks.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr double kStepFactors[] = {1, 2, 5};
// Beyond this many decimals (or above 1e15) a label switches to exponent form.
constexpr int kMaxDecimals = 9;
constexpr double kLargestFixed = 1e15;

}  // namespace

AxisTicks niceTicks(double low, double high, int maxCount) {
    AxisTicks ticks;
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low)) return ticks;
    maxCount = std::max(maxCount, 2);
    const double rough = (high - low) / (maxCount - 1);
    if (!std::isfinite(rough) || rough <= 0) return ticks;
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    // Walk 1, 2, 5, 10, 20, ... from just below the rough step up to the first that fits.
    for (int decade = -1; decade < 3 && ticks.step == 0; ++decade) {
        for (double factor : kStepFactors) {
            double step = factor * power * std::pow(10.0, decade);
            if (step <= 0 || !std::isfinite(step)) continue;
            // A hair of slack, so an end that is a multiple of the step stays a tick.
            double first = std::ceil(low / step - 1e-9), last = std::floor(high / step + 1e-9);
            if (last - first + 1 <= maxCount) {
                ticks.step = step;
                for (double k = first; k <= last; ++k) ticks.values.push_back(k * step);
                break;
            }
        }
    }
    return ticks;
}

std::string tickLabel(double value, double step) {
    // A multiple of the step rounded away from binary noise (0.30000000000000004).
    if (std::abs(value) < step * 1e-9) value = 0;
    char text[64];
    std::to_chars_result result;
    int decimals =
        step > 0 ? std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9))) : 0;
    if (decimals > kMaxDecimals || std::abs(value) >= kLargestFixed) {
        result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3);
    } else {
        result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    }
    std::string label(text, result.ptr);
    if (label.find_first_not_of("-0.") == std::string::npos && label[0] == '-') label.erase(0, 1);
    return label;
}
