#include "app/about.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "appmodel/shell_state.h"
#include "sweepmix/version.h"

std::string aboutTitleLine() {
    return std::string(kProductTitle) + ", Version " + kSweepmixVersion;
}

std::string aboutNotice() {
    return std::string("Free software by the SweepMix authors, built ") + __DATE__;
}

namespace {

// Ids of the box's controls, kept as object names so that tests can find them.
constexpr int kIdOk = 1;
constexpr int kIdTitleText = 1006;
constexpr int kIdNoticeText = 1007;

// The box is 180 by 59 dialog units; a unit is a quarter of the average character width and an
// eighth of the character height.
constexpr int kBoxWidthUnits = 180, kBoxHeightUnits = 59;

}  // namespace

void runAboutBox(QWidget* owner) {
    QDialog box(owner, Qt::Dialog | Qt::FramelessWindowHint);
    box.setObjectName("AboutBox");
    box.setStyleSheet("QDialog#AboutBox { border: 2px outset palette(mid); }");
    const QFontMetrics metrics(box.font());
    const int ux = std::max(1, metrics.averageCharWidth()), uy = metrics.height();
    auto dx = [ux](int units) { return units * ux / 4; };
    auto dy = [uy](int units) { return units * uy / 8; };

    auto* title = new QLabel(QString::fromStdString(aboutTitleLine()), &box);
    auto* notice = new QLabel(QString::fromStdString(aboutNotice()), &box);
    auto* ok = new QPushButton("OK", &box);
    title->setObjectName(QString::number(kIdTitleText));
    notice->setObjectName(QString::number(kIdNoticeText));
    ok->setObjectName(QString::number(kIdOk));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    // Wide enough for the longer line whatever font the machine falls back to.
    const int textWidth = std::max(metrics.horizontalAdvance(title->text()),
                                   metrics.horizontalAdvance(notice->text()));
    const int width = std::max(dx(kBoxWidthUnits), textWidth + dx(16));
    const int height = std::max(dy(kBoxHeightUnits), 4 * uy + dy(14) + uy * 3 / 2);
    for (QLabel* label : {title, notice}) label->setAlignment(Qt::AlignCenter);
    title->setGeometry(0, dy(6), width, uy + 4);
    notice->setGeometry(0, dy(6) + uy + dy(4), width, uy + 4);
    const int buttonWidth = std::max(dx(40), metrics.horizontalAdvance("OK") + dx(8));
    ok->setGeometry((width - buttonWidth) / 2, height - dy(6) - uy * 3 / 2, buttonWidth,
                    uy * 3 / 2);
    box.setFixedSize(width, height);
    box.exec();
}
