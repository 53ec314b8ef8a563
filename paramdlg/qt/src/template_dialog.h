#pragma once
// Our small dialog manager: a frameless QDialog with the fixed controls of a dialog layout.

#include <QDialog>
#include <functional>

#include "paramdlg/dialog_layout.h"
#include "paramdlg_qt/dialog_windows.h"

// Dialog units to pixels as the Windows dialog manager converts them: the base units are the
// average character width (of the 52 letters) and the character height of the layout's
// typeface at its point size; x pixels = x * baseX / 4 and y pixels = y * baseY / 8, rounded.
struct DialogUnits {
    int baseX = 0;
    int baseY = 0;
    int x(int dialogX) const;
    int y(int dialogY) const;
};

DialogUnits dialogUnits(const QFont& templateFont);
// The layout's typeface at its point size, with the same sans fallback as the dialog font.
QFont templateFont(const DialogLayout& layout);

class ParameterDialog : public QDialog {
  public:
    ParameterDialog(QWidget* parent, Qt::WindowFlags flags);
    // Buttons and the Escape key as command ids.
    std::function<void(int)> onCommand;

    void reject() override;  // Escape and the close box: the cancel command

    // What a right click on the background offers.
    QList<QAction*> backgroundMenu;

    // Hands a move to the window system; false when it cannot (the dialog then follows the
    // pointer itself until the button is released).
    std::function<bool()> startSystemMove;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // No title bar: the background drags the dialog. A move starts only once the pointer has
    // gone the drag distance with the button held; started on the press, a tap (press and
    // release at once) left the window system moving the dialog until the next click.
    enum MoveState { MoveNone, MovePressed, MoveByHand };
    MoveState moveState_ = MoveNone;
    QPoint pressAt_;     // global position of the press
    QPoint grabOffset_;  // press position relative to the dialog's corner
};

// Creates the layout's controls (the first createdCount only), registers them by id in
// windows.controls and places the dialog (relative to owner when there is one).
void createLayoutControls(const DialogLayout& layout, const DialogUnits& units,
                          ParameterDialog& dialog, DialogWindows& windows, QWidget* owner);
