#pragma once
// `plot`: the trace view of one channel of a file, written as a PNG picture. sweepmix-batch only
// parses its command line and hands it to sweepmix-plot, which draws: the other commands then
// start without loading Qt.

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

struct PlotRequest {
    std::string source;  // FILE[:LIST]
    std::string out;     // the picture to write
    std::optional<std::int64_t> channel;
    std::string size = "1000x400";  // WIDTHxHEIGHT in pixels
    bool storedCounts = false;      // --counts: the stored counts, not values in units
};

inline constexpr int kMinPictureWidth = 160;
inline constexpr int kMinPictureHeight = 100;
inline constexpr int kMaxPictureSide = 8192;

struct PictureSize {
    int width = 0;
    int height = 0;
};

// "WIDTHxHEIGHT" with each side within the limits plot accepts; none otherwise.
std::optional<PictureSize> parsePictureSize(const std::string& text);

// Adds the `plot` subcommand to `app`; `request` is filled when it is parsed.
CLI::App* addPlotCommand(CLI::App& app, PlotRequest& request);

// Draws the picture and writes it; returns the ExitStatus. UsageError for a bad list, channel,
// size or output name. It needs Qt, so it lives in cli_plot and only sweepmix-plot links it.
int runPlotCommand(const PlotRequest& request);
