/*
 * Draws the requested band into an image in memory and saves it as PNG, printing the output path
 * on success. OffscreenGui supplies the application object that fonts need for as long as the
 * drawing runs, and the output file is opened after the drawing has been judged good.
 */
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>
#include <memory>

#include "cli/batch.h"
#include "plot_command.h"
#include "say.h"
#include "view_qt/band_painter.h"

namespace {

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
        // An application that already exists is used as it is; app_ then stays null and the
        // destructor changes nothing.
        if (QGuiApplication::instance()) return;
        previous_ = qInstallMessageHandler(quietRuntimeNote);
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    ~OffscreenGui() {
        if (!app_) return;
        // The application goes first, so messages from its teardown still pass the filter before
        // the earlier handler returns.
        app_.reset();
        qInstallMessageHandler(previous_);
    }
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

  private:
    // QGuiApplication goes on using argc_ and argv_, so they are members declared before app_ and
    // outlive it.
    char name_[16] = "sweepmix-batch";
    char option_[16] = "-platform";
    char platform_[16] = "offscreen";
    char* argv_[4] = {name_, option_, platform_, nullptr};
    int argc_ = 3;
    QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace

int runPlotCommand(const PlotRequest& request) {
    const PlotJob job = plotJob(request);
    OffscreenGui gui;
    QImage image(job.size.width, job.size.height, QImage::Format_RGB32);
    if (image.isNull()) {
        say("cannot make a picture of " + request.size + " pixels");
        return ExitFileError;
    }
    QPainter painter(&image);
    QFont font = QGuiApplication::font();
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(job.fontPixels);
    painter.setFont(font);
    const BandResult result = drawBand(painter, image.rect(), job.band);
    painter.end();

    if (const int status = plotDrawnStatus(job, result); status != ExitOk) return status;

    QSaveFile file(QString::fromStdString(request.out));
    // QSaveFile writes to a temporary file and commit() puts it in place, so a failure before that
    // leaves an existing output unchanged.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        say("cannot write " + request.out + ": " + file.errorString().toStdString());
        return ExitFileError;
    }
    std::printf("%s\n", request.out.c_str());
    return ExitOk;
}
