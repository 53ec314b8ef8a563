/*
 * Turns a dialog layout into a frameless Qt window with its fixed controls, and gives that window
 * its own dragging, background menu and border. createLayoutControls scales the layout's positions
 * with the units from dialogUnits, so these have to be measured in the same font the controls get.
 * Button clicks and reject both end in onCommand as command ids; nothing here closes the dialog,
 * that is left to the receiver of the commands.
 */
#include "template_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "paramdlg/dialog_template.h"

namespace {

// The layout's texts are code page 1252; shown as the template would show them.
QString layoutText(const std::string& text) {
    return QString::fromStdU16String(templateText(text));
}

}  // namespace

// With baseX 7, 50 units give 87.5 and so 88 pixels; lround takes halves away from zero, so -50
// gives -88.
int DialogUnits::x(int dialogX) const {
    return static_cast<int>(std::lround(dialogX * static_cast<double>(baseX) / 4.0));
}

int DialogUnits::y(int dialogY) const {
    return static_cast<int>(std::lround(dialogY * static_cast<double>(baseY) / 8.0));
}

DialogUnits dialogUnits(const QFont& font) {
    QFontMetrics metrics(font);
    static const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The 52 letters divided by 26 give twice the average width, and (n + 1) / 2 rounds it: 338
    // pixels give 13, then 7 for an average of 6.5.
    int average = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    // At least 1, since a base of 0 would shrink all positions and sizes to nothing.
    return {std::max(average, 1), std::max(metrics.height(), 1)};
}

QFont templateFont(const DialogLayout& layout) {
    QFont font(layoutText(layout.typeface));
    font.setStyleHint(QFont::SansSerif);  // "MS Sans Serif" is seldom installed here
    // Qt takes only point sizes above 0, hence the fallback.
    font.setPointSize(layout.pointSize > 0 ? layout.pointSize : 8);
    return font;
}

// windowHandle() is null until the native window exists, and the move then counts as refused. The
// member is public, so a caller can put another function in its place.
ParameterDialog::ParameterDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags),
      startSystemMove([this] { return windowHandle() && windowHandle()->startSystemMove(); }) {}

// QDialog::reject is deliberately not called: it would close the dialog at once, while the
// command's handler may still have to restore values or keep the dialog open.
void ParameterDialog::reject() {
    if (onCommand) onCommand(IdEscape);
}

void ParameterDialog::contextMenuEvent(QContextMenuEvent* event) {
    if (backgroundMenu.isEmpty()) return;
    QMenu menu(this);
    menu.setObjectName("backgroundMenu");
    // The menu borrows the actions; they belong to the dialog and outlive this local menu.
    menu.addActions(backgroundMenu);
    menu.exec(event->globalPos());
}

void ParameterDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        moveState_ = MovePressed;
        pressAt_ = event->globalPosition().toPoint();
        // With the dialog at (300, 200) and a press at (310, 220) the offset is (10, 20); a
        // pointer at (350, 260) then puts the corner at (340, 240).
        grabOffset_ = pressAt_ - pos();
    }
    QDialog::mousePressEvent(event);
}

void ParameterDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) moveState_ = MoveNone;  // a release we missed
    // The distance is |dx| + |dy|: with a drag distance of 10, a pointer 6 to the right and 4 down
    // starts the move.
    if (moveState_ == MovePressed &&
        (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        // The window system owns the pointer from here and ends the move at the release.
        moveState_ = startSystemMove && startSystemMove() ? MoveNone : MoveByHand;
    }
    if (moveState_ == MoveByHand) move(at - grabOffset_);
    QDialog::mouseMoveEvent(event);
}

void ParameterDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) moveState_ = MoveNone;
    QDialog::mouseReleaseEvent(event);
}

void ParameterDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);  // the thin border of a window without a frame
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel outline covers a pixel more than the rectangle's width and height, so without
    // the -1 its right and bottom edges would fall outside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace {

// A group box drawn as the design lays it out: the frame's top edge runs through the middle of
// the title, so the option row placed just below the title lies inside the frame.
class ChoiceGroupBox : public QGroupBox {
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFontMetrics metrics(font());
        const int top = metrics.height() / 2;
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, top, -1, -1));
        if (title().isEmpty()) return;
        const int pad = metrics.horizontalAdvance(' ') / 2 + 1;
        QRect titleRect(8, 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
        titleRect = titleRect.intersected(rect());
        // Painted after the frame, this patch breaks the top edge behind the title. With a text
        // height of 16 the edge runs at y 8, and the title covers 0 to 15.
        painter.fillRect(titleRect, palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

QWidget* createControl(const DialogControl& record, ParameterDialog& dialog,
                       DialogWindows& windows) {
    const QString title = layoutText(record.title);
    if (record.classAtom == kClassStatic) {
        auto* label = new QLabel(title, &dialog);
        label->setAlignment((record.style & kStaticCenter) ? Qt::AlignHCenter | Qt::AlignTop
                                                           : Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    const int id = record.id;
    switch (record.style & kButtonTypeMask) {
        case kButtonGroupBox:
            return new ChoiceGroupBox(title, &dialog);
        case kButtonAutoRadio: {
            auto* radio = new QRadioButton(title, &dialog);
            int g = (id - IdRadioButton) / kOptionsPerGroup;
            // The division truncates toward zero, so an id just below IdRadioButton would also
            // give group 0; the id itself has to be tested.
            if (id >= IdRadioButton && g < kChoiceGroups) {
                // All radio buttons share the dialog as parent, and without button groups Qt would
                // let just one of them be checked in the whole dialog.
                if (!windows.choiceGroups[g]) {
                    windows.choiceGroups[g] = new QButtonGroup(&dialog);
                    windows.choiceGroups[g]->setExclusive(true);
                }
                windows.choiceGroups[g]->addButton(radio);
            }
            return radio;
        }
        default: {
            auto* button = new QPushButton(title, &dialog);
            // Enter presses the default button only, not whichever push button had the focus.
            button->setAutoDefault(false);
            button->setDefault((record.style & kButtonTypeMask) == kButtonDefPush);
            // onCommand is read at the click, not now, so it may be set after the controls have
            // been created.
            QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, id] {
                if (dialog.onCommand) dialog.onCommand(id);
            });
            return button;
        }
    }
}

}  // namespace

void createLayoutControls(const DialogLayout& layout, const DialogUnits& units,
                          ParameterDialog& dialog, DialogWindows& windows, QWidget* owner) {
    dialog.setFont(windows.templateFont);
    dialog.setWindowTitle(layoutText(layout.title));
    // createdCount may be smaller than the list, and the min keeps it from running past the end.
    const std::size_t created = std::min<std::size_t>(layout.createdCount, layout.controls.size());
    for (std::size_t i = 0; i < created; ++i) {
        const DialogControl& record = layout.controls[i];
        QWidget* control = createControl(record, dialog, windows);
        control->setFont(windows.templateFont);
        control->setGeometry(units.x(record.x), units.y(record.y), units.x(record.cx),
                             units.y(record.cy));
        // Hiding a control explicitly keeps it hidden when the dialog itself is shown.
        control->setVisible((record.style & kStyleVisible) != 0);
        control->setProperty("controlId", int{record.id});
        windows.controls[record.id] = control;
    }
    // The layout's position counts from the owner's client area, else from the screen.
    QPoint origin;
    if (owner) {
        origin = owner->mapToGlobal(QPoint(0, 0));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        origin = screen->availableGeometry().topLeft();
    }
    dialog.setGeometry(origin.x() + units.x(layout.x), origin.y() + units.y(layout.y),
                       units.x(layout.cx), units.y(layout.cy));
}
