#include "plot_command.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "cli/batch.h"
#include "read_file.h"
#include "source_args.h"
#include "usage_error.h"
#include "view/trace_band.h"

namespace {

constexpr int kMinWidth = 160;
constexpr int kMinHeight = 100;
constexpr int kMaxSide = 8192;
// Text height as a share of the picture's smaller side, within readable bounds.
constexpr int kFontShare = 28;
constexpr int kMinFontPixels = 11;
constexpr int kMaxFontPixels = 32;

constexpr char kPlotFooter[] =
    "Exit status: 0 picture written; 2 usage error (missing file, invalid sweep list, channel\n"
    "not sampled, bad size); 3 the file could not be read or the picture not written.";

// Qt's note that it has no runtime directory concerns windows this command never opens; the rest
// of what Qt says goes on to stderr.
void quietRuntimeNote(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("QStandardPaths: "))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Text needs a QGuiApplication; a command line has no display, so it runs offscreen.
class OffscreenGui {
  public:
    OffscreenGui() {
        if (QGuiApplication::instance()) return;
        previous_ = qInstallMessageHandler(quietRuntimeNote);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~OffscreenGui() {
        if (!app_) return;
        app_.reset();
        qInstallMessageHandler(previous_);
    }
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

  private:
    char name_[16] = "sweepmix-batch";
    char option_[16] = "-platform";
    char platform_[16] = "offscreen";
    char* argv_[4] = {name_, option_, platform_, nullptr};
    int argc_ = 3;
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QGuiApplication> app_;
};

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string baseName(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void say(const std::string& line) { std::fprintf(stderr, "sweepmix-batch: %s\n", line.c_str()); }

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
    if (size.width < kMinWidth || size.height < kMinHeight || size.width > kMaxSide ||
        size.height > kMaxSide) {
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
    plot->footer(kPlotFooter);
    return plot;
}

int runPlotCommand(const PlotRequest& request) {
    const SourceArgument source = parseSourceArgument(request.source);
    if (source.sweepList && source.sweepList->empty()) {
        throw UsageError(source.path + ": invalid sweep list \"\"");
    }
    const std::optional<PictureSize> size = parsePictureSize(request.size);
    if (!size) {
        throw UsageError("--size " + request.size + ": give WIDTHxHEIGHT, from " +
                         std::to_string(kMinWidth) + "x" + std::to_string(kMinHeight) + " to " +
                         std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide));
    }
    if (request.out.empty()) throw UsageError("--out: empty file name");
    if (sameFile(request.out, source.path)) {
        throw UsageError(request.out + ": is the data file itself; give another --out");
    }
    if (request.channel && (*request.channel < INT32_MIN || *request.channel > INT32_MAX)) {
        throw UsageError(source.path + ": channel " + std::to_string(*request.channel) +
                         " is not sampled");
    }

    OffscreenGui gui;
    QImage image(size->width, size->height, QImage::Format_RGB32);
    if (image.isNull()) {
        say("cannot make a picture of " + request.size + " pixels");
        return ExitFileError;
    }
    TraceBand band;
    band.path = source.path;
    band.sweepList = source.sweepList.value_or("");
    if (request.channel) band.channel = static_cast<int>(*request.channel);
    band.label = baseName(source.path) + (source.sweepList ? ":" + *source.sweepList : "");

    QPainter painter(&image);
    QFont font = QGuiApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::clamp(std::min(size->width, size->height) / kFontShare, kMinFontPixels,
                                 kMaxFontPixels));
    painter.setFont(font);
    const BandResult result = drawBand(painter, image.rect(), band);
    painter.end();

    switch (result.error) {
        case BandErrorNone:
            break;
        case BandErrorList:
        case BandErrorChannel:
            throw UsageError(source.path + ": " + result.errorText);
        case BandErrorFile:
            if (result.abfError != 0) {
                std::fprintf(stderr, "Error: %s\n",
                             abfMessage(result.abfError, source.path).c_str());
            } else {
                say(source.path + ": " + result.errorText);
            }
            return ExitFileError;
    }

    QSaveFile file(QString::fromStdString(request.out));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        say("cannot write " + request.out + ": " + file.errorString().toStdString());
        return ExitFileError;
    }
    std::printf("%s\n", request.out.c_str());
    return ExitOk;
}
