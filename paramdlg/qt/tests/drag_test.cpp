// Moving the dialog by its background, which stands in for the title bar it does not have.

#include <QMouseEvent>

#include "dialog_driver.h"
#include "dialog_fixture.h"
#include "template_dialog.h"

using namespace dialogtest;

namespace {

class DragTest : public DialogTest {
  protected:
    // Sends a mouse event at a global position, as the window system would deliver it.
    static void send(ParameterDialog& dialog, QEvent::Type type, QPoint global,
                     Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(dialog.mapFromGlobal(global)), QPointF(global), button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &event);
        settle();
    }
    static void press(ParameterDialog& d, QPoint at) {
        send(d, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    static void release(ParameterDialog& d, QPoint at) {
        send(d, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    static void moveTo(ParameterDialog& d, QPoint at, Qt::MouseButtons held) {
        send(d, QEvent::MouseMove, at, Qt::NoButton, held);
    }
};

TEST_F(DragTest, ATapStartsNoMoveAndADragStartsOneAtTheDragDistance) {
    runDialog(spec, [&](DialogSpec& s) {
        auto* dialog = dynamic_cast<ParameterDialog*>(s.windows->dialog);
        ASSERT_NE(dialog, nullptr);
        int systemMoves = 0;
        bool systemCanMove = false;
        dialog->startSystemMove = [&] {
            ++systemMoves;
            return systemCanMove;
        };
        const QPoint start = dialog->pos();
        const QPoint grip = dialog->mapToGlobal(QPoint(3, dialog->height() - 3));
        const int distance = QApplication::startDragDistance();

        // A tap, then the pointer wanders off with no button held.
        press(*dialog, grip);
        release(*dialog, grip);
        moveTo(*dialog, grip + QPoint(40, 30), Qt::NoButton);
        EXPECT_EQ(systemMoves, 0);
        EXPECT_EQ(dialog->pos(), start);

        // Held, but not yet the drag distance.
        press(*dialog, grip);
        moveTo(*dialog, grip + QPoint(distance - 1, 0), Qt::LeftButton);
        EXPECT_EQ(systemMoves, 0);
        EXPECT_EQ(dialog->pos(), start);

        // The drag distance: the window system is asked; it cannot, so the dialog follows the
        // pointer until the release.
        moveTo(*dialog, grip + QPoint(distance + 5, 2), Qt::LeftButton);
        EXPECT_EQ(systemMoves, 1);
        EXPECT_EQ(dialog->pos(), start + QPoint(distance + 5, 2));
        moveTo(*dialog, grip + QPoint(50, 40), Qt::LeftButton);
        release(*dialog, grip + QPoint(50, 40));
        moveTo(*dialog, grip + QPoint(90, 90), Qt::NoButton);
        EXPECT_EQ(systemMoves, 1);
        EXPECT_EQ(dialog->pos(), start + QPoint(50, 40));

        // A window system that moves windows itself gets the move, once.
        systemCanMove = true;
        const QPoint moved = dialog->pos();
        const QPoint grip2 = grip + QPoint(50, 40);
        press(*dialog, grip2);
        moveTo(*dialog, grip2 + QPoint(distance, 0), Qt::LeftButton);
        moveTo(*dialog, grip2 + QPoint(distance + 20, 0), Qt::LeftButton);
        EXPECT_EQ(systemMoves, 2);
        EXPECT_EQ(dialog->pos(), moved);
        release(*dialog, grip2);

        // Keys still reach the dialog: Escape cancels.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(spec.exitCode, 1);
}

}  // namespace
