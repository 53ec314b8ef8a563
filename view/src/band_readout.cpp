// The value under a pointer: which drawn sweep is nearest, and its sample at the pointer's time.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "trace_source.h"
#include "view/trace_band.h"

namespace {

constexpr int kMaxTimeDecimals = 4;  // sample times are whole tenths of a microsecond
constexpr int kMaxValueDecimals = 9;

std::string fixedText(double value, int decimals) {
    char text[400];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                std::clamp(decimals, 0, kMaxValueDecimals));
    if (result.ec != std::errc()) result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);
    return out;
}

// As many decimals as the time between samples has, so each sample has a time of its own.
int timeDecimals(double sampleMs) {
    int decimals = 0;
    double scaled = sampleMs;
    while (decimals < kMaxTimeDecimals && std::abs(scaled - std::round(scaled)) > 1e-6) {
        scaled *= 10;
        ++decimals;
    }
    return decimals;
}

std::string valueText(const TraceSet& set, double value) {
    if (set.isFloat) {
        char text[32];
        auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
        return std::string(text, result.ptr);
    }
    if (!set.inUnits) return fixedText(value, 0);
    // A tenth of a count or finer.
    const double step = std::abs(set.units.scale);
    if (!std::isfinite(step) || step <= 0) return fixedText(value, 0);
    const double decimals = std::ceil(-std::log10(step) - 1e-9);
    return fixedText(value, static_cast<int>(std::clamp(decimals, 0.0, double{kMaxValueDecimals})));
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<BandReadout> bandReadout(const TraceBand& band, const BandResult& result, int x,
                                       int y) {
    if (!result.traces || result.error != BandErrorNone) return std::nullopt;
    const TraceSet& set = *result.traces;
    const PixelRect& plot = result.plotArea;
    if (!plot.contains(x, y) || set.spanSamples == 0 || set.sweeps.empty() ||
        !(result.valueHigh > result.valueLow)) {
        return std::nullopt;
    }
    // Samples sit at left + i * width / span, as the band draws them.
    const double span = static_cast<double>(set.spanSamples);
    const auto index = static_cast<std::size_t>(
        std::min(span - 1, std::max(0.0, std::round((x - plot.left()) * span / plot.width()))));
    auto yOf = [&](double value) {
        return plot.top() + (result.valueHigh - value) / (result.valueHigh - result.valueLow) *
                                (plot.height() - 1);
    };

    // Later sweeps are drawn over earlier ones, so on a tie the later one is the one seen.
    const SweepTrace* nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const SweepTrace& trace : set.sweeps) {
        double low = 0, high = 0;
        if (!trace.columns.empty()) {
            const std::size_t column = index * trace.columns.size() / set.spanSamples;
            if (column >= trace.columns.size() || trace.columns[column].empty()) continue;
            low = trace.columns[column].low;
            high = trace.columns[column].high;
        } else {
            if (index >= trace.points.size() || !std::isfinite(trace.points[index])) continue;
            low = high = trace.points[index];
        }
        const double top = yOf(high), bottom = yOf(low);
        const double distance = y < top ? top - y : y > bottom ? y - bottom : 0;
        if (distance <= nearestDistance) {
            nearestDistance = distance;
            nearest = &trace;
        }
    }
    if (!nearest) return std::nullopt;

    BandReadout readout;
    readout.sweep = nearest->sweep;
    readout.sample = index;
    readout.timeMs = static_cast<double>(index) * set.sampleMs;
    if (nearest->columns.empty()) {
        readout.value = nearest->points[index];
    } else {
        // A column holds only its range; the sample itself comes from the file.
        const std::optional<double> value = readShownSample(band, set, nearest->sweep, index);
        if (!value) return std::nullopt;
        readout.value = *value;
    }
    const std::string name =
        set.channelName.empty() ? "channel " + std::to_string(set.channel) : set.channelName;
    const std::string unit = set.storedCounts ? "counts" : set.channelUnit;
    readout.text = fileNameOf(band.path) + "  sweep " + std::to_string(readout.sweep) +
                   (readout.sweep == set.incompleteSweep ? " (incomplete)" : "") +
                   "  t = " + fixedText(readout.timeMs, timeDecimals(set.sampleMs)) + " ms  " +
                   name + " = " + valueText(set, readout.value) + (unit.empty() ? "" : " " + unit);
    return readout;
}
