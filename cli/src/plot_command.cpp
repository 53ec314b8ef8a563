/*
 * Declares the options of `plot`, turns the parsed text into a checked PlotJob, and maps the
 * outcome of drawing to an exit status. The parser fills the caller's PlotRequest; plotJob then
 * refuses bad input by throwing UsageError before anything is drawn. Faults that show only when
 * the file is read come back in a BandResult, which plotDrawnStatus turns into a status or a
 * UsageError.
 */
#include "plot_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdint>

#include "abf/file_query.h"
#include "cli/batch.h"
#include "platform/paths.h"
#include "say.h"
#include "source_args.h"
#include "usage_error.h"

namespace {

constexpr char kPlotFooter[] =
    "Exit status: 0 picture written; 2 usage error (missing file, invalid sweep list, channel\n"
    "not sampled, bad size); 3 the file could not be read or the picture not written.";

// Text height as a share of the picture's smaller side, within readable bounds.
constexpr int kFontShare = 28;
constexpr int kMinFontPixels = 11;
constexpr int kMaxFontPixels = 32;

}  // namespace

// Both numbers must use up the whole text: "1000x400" passes, while "1000x400px", "1000" and "
// 1000x400" do not.
std::optional<PictureSize> parsePictureSize(const std::string& text) {
    PictureSize size;
    const char* end = text.data() + text.size();
    auto [afterWidth, widthError] = std::from_chars(text.data(), end, size.width);
    // The end test comes first, so the separator is read only when a character is left.
    if (widthError != std::errc() || afterWidth == end ||
        (*afterWidth != 'x' && *afterWidth != 'X')) {
        return std::nullopt;
    }
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, size.height);
    if (heightError != std::errc() || afterHeight != end) return std::nullopt;
    // This also refuses negative sides, which from_chars accepts.
    if (size.width < kMinPictureWidth || size.height < kMinPictureHeight ||
        size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
        return std::nullopt;
    }
    return size;
}

// The options keep references into `request`, so it must stay alive until the command line has
// been parsed.
CLI::App* addPlotCommand(CLI::App& app, PlotRequest& request) {
    CLI::App* plot = app.add_subcommand(
        "plot", "Draw the listed sweeps of one channel over each other and write a PNG picture.");
    plot->add_option("file", request.source,
                     "FILE[:LIST]: a data file, optionally followed by a sweep list (default: all "
                     "sweeps; at most the first 50 are drawn)")
        ->required()
        ->type_name("FILE[:LIST]");
    plot->add_option("--out", request.out, "the picture to write (PNG)")->required();
    // A callback stores the value, so the optional stays empty when --channel is absent and
    // channel 0 remains distinct from no choice.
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

PlotJob plotJob(const PlotRequest& request) {
    const SourceArgument source = parseSourceArgument(request.source);
    // "FILE:" gives a list that is present but empty. It is refused here because value_or below
    // would make it look the same as no list.
    if (source.sweepList && source.sweepList->empty()) {
        throw UsageError(source.path + ": invalid sweep list \"\"");
    }
    const std::optional<PictureSize> size = parsePictureSize(request.size);
    if (!size) {
        throw UsageError("--size " + request.size + ": give WIDTHxHEIGHT, from " +
                         std::to_string(kMinPictureWidth) + "x" +
                         std::to_string(kMinPictureHeight) + " to " +
                         std::to_string(kMaxPictureSide) + "x" + std::to_string(kMaxPictureSide));
    }
    if (request.out.empty()) throw UsageError("--out: empty file name");
    // Stops the picture from being written over the recording it is drawn from.
    if (abfSameExistingFile(request.out, source.path)) {
        throw UsageError(request.out + ": is the data file itself; give another --out");
    }
    // The range is checked on the 64-bit value, before the cast to int below could change the
    // number.
    if (request.channel && (*request.channel < INT32_MIN || *request.channel > INT32_MAX)) {
        throw UsageError(source.path + ": channel " + std::to_string(*request.channel) +
                         " is not sampled");
    }
    PlotJob job;
    job.sourcePath = source.path;
    job.size = *size;
    // The default 1000x400 gives 400 / 28 = 14 pixels; 160x100 gives 3, raised to 11, and
    // 8192x8192 gives 292, lowered to 32.
    job.fontPixels = std::clamp(std::min(size->width, size->height) / kFontShare, kMinFontPixels,
                                kMaxFontPixels);
    job.band.path = source.path;
    job.band.sweepList = source.sweepList.value_or("");
    if (request.channel) job.band.channel = static_cast<int>(*request.channel);
    job.band.storedCounts = request.storedCounts;
    job.band.label =
        std::string(fileNamePart(source.path)) + (source.sweepList ? ":" + *source.sweepList : "");
    return job;
}

// List and channel errors are thrown as usage errors, since they come from the command line; file
// errors are printed here.
int plotDrawnStatus(const PlotJob& job, const BandResult& result) {
    switch (result.error) {
        case BandErrorNone:
            return ExitOk;
        case BandErrorList:
        case BandErrorChannel:
            throw UsageError(job.sourcePath + ": " + result.errorText);
        case BandErrorFile:
            // A nonzero library code has its own message; otherwise the band's text is the only
            // explanation.
            if (result.abfError != 0) {
                sayAbout(job.sourcePath, libraryText(result.abfError, job.sourcePath));
            } else {
                sayAbout(job.sourcePath, result.errorText);
            }
            return ExitFileError;
    }
    return ExitFileError;
}
