#include <sys/stat.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "cli/batch.h"
#include "platform/paths.h"
#include "plot_command.h"
#include "say.h"
#include "source_args.h"
#include "usage_error.h"
#include "view_qt/band_painter.h"

namespace {

// Text height as a share of the picture's smaller side, within readable bounds.
constexpr int kFontShare = 28;
constexpr int kMinFontPixels = 11;
constexpr int kMaxFontPixels = 32;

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

std::string baseName(const std::string& path) { return std::string(fileNamePart(path)); }

}  // namespace

int runPlotCommand(const PlotRequest& request) {
    const SourceArgument source = parseSourceArgument(request.source);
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
    band.storedCounts = request.storedCounts;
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
                sayAbout(source.path, libraryText(result.abfError, source.path));
            } else {
                sayAbout(source.path, result.errorText);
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
