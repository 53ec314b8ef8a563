#pragma once
// `plot`: the trace view of one channel of a file, written as a PNG picture. On Linux
// sweepmix-batch only parses its command line and hands it to sweepmix-plot, which draws with Qt:
// the other commands then start without loading Qt. On Windows it draws with GDI in process.

#include <cstdint>
#include <optional>
#include <string>

#include "view/trace_band.h"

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

// What a checked request draws: the band, the picture's size and the text's pixel size.
struct PlotJob {
    std::string sourcePath;
    TraceBand band;
    PictureSize size;
    int fontPixels = 0;
};

// UsageError for a bad sweep list, channel number, size or output name.
PlotJob plotJob(const PlotRequest& request);

// After the band is drawn: ExitOk to write the picture, or the status after a message on stderr.
// UsageError for a list or channel the file refuses.
int plotDrawnStatus(const PlotJob& job, const BandResult& result);

// Draws the picture and writes it; returns the ExitStatus. UsageError as plotJob and
// plotDrawnStatus. It lives in cli_plot (Qt; only sweepmix-plot links it) on Linux and in cli
// itself (GDI and the imaging component) on Windows.
int runPlotCommand(const PlotRequest& request);
