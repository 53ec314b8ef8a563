#include "plot_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>

namespace {

constexpr char kPlotFooter[] =
    "Exit status: 0 picture written; 2 usage error (missing file, invalid sweep list, channel\n"
    "not sampled, bad size); 3 the file could not be read or the picture not written.";

}  // namespace

std::optional<PictureSize> parsePictureSize(const std::string& text) {
    PictureSize size;
    const char* end = text.data() + text.size();
    auto [afterWidth, widthError] = std::from_chars(text.data(), end, size.width);
    if (widthError != std::errc() || afterWidth == end ||
        (*afterWidth != 'x' && *afterWidth != 'X')) {
        return std::nullopt;
    }
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, size.height);
    if (heightError != std::errc() || afterHeight != end) return std::nullopt;
    if (size.width < kMinPictureWidth || size.height < kMinPictureHeight ||
        size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
        return std::nullopt;
    }
    return size;
}

CLI::App* addPlotCommand(CLI::App& app, PlotRequest& request) {
    CLI::App* plot = app.add_subcommand(
        "plot", "Draw the listed sweeps of one channel over each other and write a PNG picture.");
    plot->add_option("file", request.source,
                     "FILE[:LIST]: a data file, optionally followed by a sweep list (default: all "
                     "sweeps; at most the first 50 are drawn)")
        ->required()
        ->type_name("FILE[:LIST]");
    plot->add_option("--out", request.out, "the picture to write (PNG)")->required();
    plot->add_option_function<std::int64_t>(
        "--channel", [&request](const std::int64_t& value) { request.channel = value; },
        "physical channel number (default: the first sampled)");
    plot->add_option("--size", request.size, "WIDTHxHEIGHT in pixels (default 1000x400)");
    plot->add_flag("--counts", request.storedCounts,
                   "draw the stored samples (converter counts) instead of values in the "
                   "channel's unit");
    plot->footer(kPlotFooter);
    return plot;
}
