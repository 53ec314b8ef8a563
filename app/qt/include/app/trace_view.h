#pragma once
// The main window's picture of the selection: a band of traces per selected file and one for the
// last output, drawn into an image when something changes and copied to the screen on paint.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "appmodel/view_content.h"
#include "view_qt/band_painter.h"

class TraceView : public QWidget {
  public:
    explicit TraceView(QWidget* parent = nullptr);

    // Draws again when the content differs from what is shown; `force` draws anyway (a file
    // rewritten under the same name).
    void setContent(ViewContent content, bool force = false);

    const ViewContent& content() const { return content_; }
    // The last drawing and what each band reported; a hidden view draws when it is shown.
    const QImage& image() const { return image_; }
    const std::vector<BandResult>& results() const { return results_; }

    // What the pointer at `position` reads in the drawn bands ("cell1.abf  sweep 4  t = 23.40 ms
    // Im = -312.6 pA"), empty where it reads nothing. As the pointer moves over the view,
    // `onReadout` receives it (empty when it leaves the bands).
    std::string readoutAt(const QPoint& position) const;
    std::function<void(const std::string&)> onReadout;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void redraw();
    void tellReadout(const std::string& text);

    ViewContent content_;
    QImage image_;
    std::vector<BandResult> results_;
    QTimer resizeTimer_;  // a resize draws once the size has settled
    bool stale_ = true;
    std::string readout_;  // the last text given to onReadout
};
