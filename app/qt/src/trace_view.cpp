#include "app/trace_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

// Long enough that dragging a window edge draws once at the end, short enough to feel at once.
constexpr int kResizeSettleMs = 120;
constexpr QRgb kHintInk = 0xff707070;

}  // namespace

TraceView::TraceView(QWidget* parent) : QWidget(parent) {
    setObjectName("traceView");
    // The image covers the whole widget; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    resizeTimer_.setSingleShot(true);
    resizeTimer_.setInterval(kResizeSettleMs);
    connect(&resizeTimer_, &QTimer::timeout, this, [this] { redraw(); });
}

void TraceView::setContent(ViewContent content, bool force) {
    if (!force && !stale_ && sameContent(content, content_)) return;
    content_ = std::move(content);
    redraw();
}

void TraceView::redraw() {
    resizeTimer_.stop();
    // A hidden view (mode None, or HideInEdit while the dialog runs) reads no file.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    stale_ = false;
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    const QRect area = rect();
    if (content_.bands.empty()) {
        results_.clear();
        painter.setPen(QColor::fromRgb(kHintInk));
        painter.drawText(area.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromStdString(content_.hint));
    } else {
        results_ = drawBands(painter, area, content_.bands);
    }
    painter.end();
    image_ = std::move(image);
    tellReadout({});  // what the pointer read belongs to the old drawing
    update();
}

std::string TraceView::readoutAt(const QPoint& position) const {
    if (stale_ || results_.size() != content_.bands.size()) return {};
    for (std::size_t k = 0; k < results_.size(); ++k) {
        if (!results_[k].plotArea.contains(position.x(), position.y())) continue;
        const std::optional<BandReadout> readout =
            bandReadout(content_.bands[k], results_[k], position);
        return readout ? readout->text : std::string();
    }
    return {};
}

void TraceView::tellReadout(const std::string& text) {
    if (text == readout_) return;
    readout_ = text;
    if (onReadout) onReadout(readout_);
}

void TraceView::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    tellReadout(readoutAt(event->position().toPoint()));
}

void TraceView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    tellReadout({});
}

void TraceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // While a resize settles the old picture stays where it was; new space is blank.
    painter.fillRect(event->rect(), Qt::white);
    if (!image_.isNull()) painter.drawImage(QPoint(0, 0), image_);
}

void TraceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        resizeTimer_.start();
    else
        stale_ = true;
}

bool TraceView::event(QEvent* event) {
    // On a screen of another pixel ratio the picture would be scaled: it is drawn again there.
    if (event->type() == QEvent::ScreenChangeInternal && !image_.isNull() &&
        image_.devicePixelRatio() != devicePixelRatioF()) {
        if (isVisible())
            resizeTimer_.start();
        else
            stale_ = true;
    }
    return QWidget::event(event);
}

void TraceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale_ || image_.size() != size() * devicePixelRatioF()) redraw();
}
