#pragma once
// Drives a modal parameter dialog from a test: the steps run inside its exec() loop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "paramdlg_qt/dialog_windows.h"
#include "paramdlg_qt/parameter_dialog.h"
#include "testsupport/scratch.h"

namespace dialogtest {

// A temporary directory of this test alone for the scope's lifetime: the dialog's backup file
// goes there, so tests running at the same time never see it in the shared one. On leaving,
// it must hold no backup file.
class PrivateTempDir {
  public:
    PrivateTempDir() {
        const char* old = std::getenv("TMPDIR");
        if (old) previous_ = old;
        hadPrevious_ = old != nullptr;
        setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    ~PrivateTempDir() {
        for (const std::string& name : testsupport::regularFilesIn(dir_.path())) {
            EXPECT_NE(name.rfind("pkt", 0), 0u) << "backup file left behind: " << name;
        }
        if (hadPrevious_) {
            setenv("TMPDIR", previous_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    const std::string& path() const { return dir_.path(); }

  private:
    testsupport::ScratchDir dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// Runs queued calls (reports, posted commands) as the dialog's loop would.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline QDialog* dialogOf(const DialogSpec& spec) {
    return spec.windows ? spec.windows->dialog : nullptr;
}

// Runs the dialog; step gets it shown and active. A step that leaves it open is followed by
// a safety Escape so that a failing test cannot hang in exec().
inline void runDialog(DialogSpec& spec, const std::function<void(DialogSpec&)>& step) {
    QTimer::singleShot(0, [&spec, step] {
        QDialog* dialog = dialogOf(spec);
        if (!dialog) return;
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        settle();
        step(spec);
        settle();
        if (spec.windows && !spec.windows->ended) {
            ADD_FAILURE() << "the dialog was left open by the test";
            dialog->reject();
        }
    });
    runParameterDialog(kNoWindow, spec);
}

inline QLineEdit* edit(const DialogSpec& spec, int itemIndex) {
    return dialogControlAs<QLineEdit>(spec, IdValueControl + itemIndex);
}

// Focuses the item's edit box and replaces its text as a user would.
inline void typeInto(const DialogSpec& spec, int itemIndex, const QString& text) {
    QLineEdit* box = edit(spec, itemIndex);
    ASSERT_NE(box, nullptr) << "no edit box for item " << itemIndex;
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Moves the focus to another item's edit box (the first field loses it and is checked).
inline void focusItem(const DialogSpec& spec, int itemIndex) {
    QLineEdit* box = edit(spec, itemIndex);
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    settle();
}

inline void click(const DialogSpec& spec, int id) {
    QWidget* button = dialogControl(spec, id);
    ASSERT_NE(button, nullptr) << "no control " << id;
    ASSERT_TRUE(button->isVisible()) << "control " << id << " is hidden";
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace dialogtest
