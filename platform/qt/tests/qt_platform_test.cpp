/*
 * Exercises the Qt backend with real widgets and a running event loop. Since modal calls block
 * until their dialog closes, each such test first schedules an action that inspects the dialog and
 * closes it, then makes the call and checks both what was seen and what was returned. The window
 * tests go through the native window table and check who owns a widget, and the progress tests
 * wait out the repaint interval where a repaint is expected.
 */
#include "platform_qt/qt_platform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <functional>

#include "platform/file_dialogs.h"
#include "platform/native_windows.h"

namespace {

// Runs act on the next modal widget once its loop runs, so a test can look at a box and close it.
void whenModal(std::function<void(QWidget*)> act) {
    // Must be called before the blocking call, whose nested event loop fires the timer. It polls
    // every 5 ms until a modal widget is up. What the action captures by reference has to outlive
    // that call.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before acting, so the action runs once even if it spins the event loop
            // itself.
            timer->stop();
            // The timer is still emitting its signal here, so it is deleted later from the event
            // loop.
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// Copies of the box's properties, because the box is a local of messageBox and is gone once the
// answer returns.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
};

// Shows the box, records it in seen and presses the given button; returns what the backend made of
// that press.
MessageButton answerBox(QtPlatform& qt, const MessageBoxRequest& request,
                        QMessageBox::StandardButton press, BoxSeen& seen) {
    whenModal([&seen, press](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                box->parentWidget()};
        // The click ends the box's exec, which lets the messageBox call below return.
        box->button(press)->click();
    });
    return qt.messageBox(request);
}

// Covers each icon and both button sets, with Yes and No both pressed.
TEST(QtPlatform, MessageBoxesAsAsked) {
    QtPlatform qt;
    QWidget owner;
    WindowHandle ownerHandle = registerNativeWindow(&owner);
    struct Case {
        MessageIcon icon;
        MessageButtons buttons;
        QMessageBox::StandardButton press;
        QMessageBox::Icon qtIcon;
        MessageButton answer;
    };
    const Case cases[] = {
        {IconError, ButtonsOk, QMessageBox::Ok, QMessageBox::Critical, ButtonOk},
        {IconWarning, ButtonsOk, QMessageBox::Ok, QMessageBox::Warning, ButtonOk},
        {IconInformation, ButtonsYesNo, QMessageBox::Yes, QMessageBox::Information, ButtonYes},
        {IconNone, ButtonsYesNo, QMessageBox::No, QMessageBox::NoIcon, ButtonNo},
    };
    for (const Case& c : cases) {
        // Names the failing case by its icon, which differs in each row.
        SCOPED_TRACE(c.icon);
        BoxSeen seen;
        // The line break and the tags must come back unchanged, as the text is plain and not
        // markup.
        MessageBoxRequest request{ownerHandle, "a.abf\nexists <b>already</b>", "SWEEPMIX", c.icon,
                                  c.buttons};
        EXPECT_EQ(answerBox(qt, request, c.press, seen), c.answer);
        EXPECT_EQ(seen.title, "SWEEPMIX");
        EXPECT_EQ(seen.text, "a.abf\nexists <b>already</b>");
        EXPECT_EQ(seen.icon, c.qtIcon);
        EXPECT_EQ(seen.buttons, c.buttons == ButtonsOk
                                    ? QMessageBox::StandardButtons(QMessageBox::Ok)
                                    : QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(seen.parent, &owner);
    }
    // Without owner the box has no parent.
    BoxSeen seen;
    // kNoWindow has id 0 and no widget behind it.
    answerBox(qt, {kNoWindow, "x", "Exiting on error", IconNone, ButtonsOk}, QMessageBox::Ok, seen);
    EXPECT_EQ(seen.parent, nullptr);
    // The table would otherwise keep a pointer to a local widget.
    unregisterNativeWindow(ownerHandle);
}

// A bracketed list in the description gives way to the pattern field, as the change from "*.SMX"
// to "*.smx" shows, and an empty pattern becomes "*".
TEST(QtPlatform, FilterTexts) {
    EXPECT_EQ(qtFileFilter({"ABF data Files (*.abf;*.dat)", "*.abf;*.dat"}),
              "ABF data Files (*.abf *.dat)");
    EXPECT_EQ(qtFileFilter({"SWEEPMIX Files (*.SMX)", "*.smx"}), "SWEEPMIX Files (*.smx)");
    EXPECT_EQ(qtFileFilter({"All", ""}), "All (*)");
}

// Goes through the free function instead of the backend's method, so the installed platform is
// covered too.
TEST(QtPlatform, OpenDialogSettingsAndSeveralFilesAsNames) {
    QTemporaryDir dir;
    // The files have to exist, since a dialog in ExistingFiles mode does not accept missing names.
    for (const char* name : {"a.abf", "b.abf"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QtPlatform qt;
    // Declared after qt, so the previous backend is restored before qt is destroyed.
    PlatformScope scope(qt);
    OpenFileRequest request;
    request.filters = {{"ABF data Files (*.abf;*.dat)", "*.abf;*.dat"}};
    request.initialDirectory = dir.path().toStdString();
    request.defaultExtension = "abf";
    request.multipleSelection = true;
    QStringList filters;
    QString directory, suffix;
    QFileDialog::FileMode mode{};
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        directory = dialog->directory().absolutePath();
        suffix = dialog->defaultSuffix();
        mode = dialog->fileMode();
        // Several names are given as the dialog's name field takes them, each in quotes.
        dialog->selectFile("\"a.abf\" \"b.abf\"");
        // QFileDialog makes accept protected; through the base class it can be called.
        static_cast<QDialog*>(dialog)->accept();
    });
    // Blocks until the action above has accepted the dialog, after which the captured values are
    // filled in.
    const FileChoice choice = chooseFilesToOpen(request);
    EXPECT_EQ(filters, QStringList{"ABF data Files (*.abf *.dat)"});
    EXPECT_EQ(directory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(suffix, "abf");
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(choice.outcome, ChoiceConfirmed);
    EXPECT_EQ(choice.directory, dir.path().toStdString());
    // Bare names, the directory having been split off the full paths.
    EXPECT_EQ(choice.names, (std::vector<std::string>{"a.abf", "b.abf"}));
}

// Two calls with the same request: the first is accepted with the offered name, the second
// rejected.
TEST(QtPlatform, SaveDialogOffersTheNameAndCancelIsCancel) {
    QTemporaryDir dir;
    QtPlatform qt;
    SaveFileRequest request;
    request.initialName = "run1";
    request.initialDirectory = dir.path().toStdString();
    request.defaultExtension = "smx";
    request.overwritePrompt = true;
    bool confirms = false;
    QString offered;
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The option is a negative, so an overwrite prompt means it is off.
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        static_cast<QDialog*>(dialog)->accept();
    });
    FileChoice choice = qt.chooseFileToSave(request);
    EXPECT_TRUE(confirms);
    // Compares the beginning only, as the dialog may already have added the suffix to the selected
    // name.
    EXPECT_TRUE(offered.startsWith("run1"));
    ASSERT_EQ(choice.outcome, ChoiceConfirmed);
    EXPECT_EQ(choice.directory, QDir(dir.path()).absolutePath().toStdString());
    // "run1" has no extension, so the default one is appended.
    EXPECT_EQ(choice.names, std::vector<std::string>{"run1.smx"});

    // The dialog creates no file, so the earlier choice leaves nothing behind for this call.
    whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(qt.chooseFileToSave(request).outcome, ChoiceCancelled);
}

// Contrasts a window the backend owns with one that is merely registered.
TEST(QtPlatform, WindowTitles) {
    QtPlatform qt;
    WindowHandle made = qt.createTopWindow("SWEEPMIX");
    ASSERT_TRUE(made);
    auto* widget = static_cast<QWidget*>(nativeWindow(made));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), "SWEEPMIX");
    qt.setWindowText(made, "SWEEPMIX - cell 3.abf");
    EXPECT_EQ(qt.windowText(made), "SWEEPMIX - cell 3.abf");
    qt.destroyWindow(made);
    // Destroying the window must also clear its handle, after which its title reads as empty.
    EXPECT_EQ(nativeWindow(made), nullptr);
    EXPECT_EQ(qt.windowText(made), "");

    // A window of the program's own, registered by it, is renamed but never destroyed here.
    QWidget mainWindow;
    WindowHandle registered = registerNativeWindow(&mainWindow);
    qt.setWindowText(registered, "SWEEPMIX - (untitled)");
    EXPECT_EQ(mainWindow.windowTitle(), "SWEEPMIX - (untitled)");
    // The handle is not in the backend's own map, so this call has to leave both the widget and
    // its registration alone.
    qt.destroyWindow(registered);
    EXPECT_EQ(nativeWindow(registered), &mainWindow);
    unregisterNativeWindow(registered);
}

TEST(QtPlatform, HelpWindowShowsTheDocumentAndIsReused) {
    QTemporaryDir dir;
    // Writes a small page and returns its path. The QFile closes when the lambda returns, so the
    // content is on disk before showHelp reads it. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    auto page = [&](const char* name, const char* title) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><head><title>") + title +
                   "</title></head><body><p>Combining files</p></body></html>");
        return dir.filePath(name).toStdString();
    };
    QtPlatform qt;
    qt.showHelp(page("index.html", "SWEEPMIX Help"));
    QWidget* window = qt.helpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "SWEEPMIX Help");
    EXPECT_TRUE(qt.helpBrowser()->toPlainText().contains("Combining files"));

    qt.showHelp(page("other.html", "Averaging"));
    // The same pointer shows that the window was reused; the title follows the new document.
    EXPECT_EQ(qt.helpWindow(), window);
    EXPECT_EQ(window->windowTitle(), "Averaging");
}

TEST(QtPlatform, EscapeClosesTheHelpWindow) {
    QTemporaryDir dir;
    QFile file(dir.filePath("index.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>Help</title></head><body>x</body></html>");
    // Closed explicitly because the file object lives on while the browser reads the page.
    file.close();
    QtPlatform qt;
    qt.showHelp(dir.filePath("index.html").toStdString());
    QWidget* window = qt.helpWindow();
    ASSERT_NE(window, nullptr);
    // A shortcut fires only in an active window, so the key has to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Sent to the browser, the child that covers the window, to show that Escape works from there
    // as well.
    QTest::keyClick(qt.helpBrowser(), Qt::Key_Escape);
    // Closing hides the window without deleting it, so the pointer may still be used.
    EXPECT_FALSE(window->isVisible());
}

// Asked for from a modal dialog, the help window is not blocked by it.
TEST(QtPlatform, HelpFromAModalDialogTakesInput) {
    QTemporaryDir dir;
    QFile file(dir.filePath("index.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><head><title>Help</title></head><body>x</body></html>");
    file.close();
    QtPlatform qt;
    QDialog dialog;
    QWidget* owner = nullptr;
    // Queued, so it runs inside the loop of dialog.exec() below, when the dialog is the active
    // modal widget. Called directly, it would find no modal parent.
    QMetaObject::invokeMethod(
        &dialog,
        [&] {
            qt.showHelp(dir.filePath("index.html").toStdString());
            // Recorded now because the later showHelp call replaces the window.
            owner = qt.helpWindow()->parentWidget();
            // Ends exec so that the test can go on.
            dialog.reject();
        },
        Qt::QueuedConnection);
    dialog.exec();
    EXPECT_EQ(owner, &dialog);
    // Afterwards the window is a top-level one of its own again.
    qt.showHelp(dir.filePath("index.html").toStdString());
    // With no modal dialog active, the wanted parent is null and differs from the old one, so the
    // window was rebuilt.
    EXPECT_EQ(qt.helpWindow()->parentWidget(), nullptr);
}

// The Cancel button, Escape and the close box each ask the run to stop.
TEST(QtPlatform, ProgressDialogCancels) {
    // Each way acts on the dialog as a user would, and each must end up in the same flag.
    const std::vector<std::pair<const char*, std::function<void(QProgressDialog*)>>> ways = {
        {"button",
         [](QProgressDialog* d) {
             // Finds the Cancel button by type, as the dialog offers no accessor for it.
             auto* button = d->findChild<QPushButton*>();
             ASSERT_NE(button, nullptr);
             EXPECT_EQ(button->text(), "Cancel");
             button->click();
         }},
        {"escape", [](QProgressDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close box", [](QProgressDialog* d) { d->close(); }},
    };
    for (const auto& [name, press] : ways) {
        SCOPED_TRACE(name);
        // A new backend for each way, so no state carries over from the one before.
        QtPlatform qt;
        qt.progressBegin(10, "cell1-averaged.abf");
        // Shown at once; by itself the dialog would wait 500 ms and could not yet take keys or a
        // close.
        qt.progressDialog()->show();
        qt.progressAdvance(1);
        // Advancing alone must not set the flag.
        EXPECT_FALSE(qt.progressCancelled());
        press(qt.progressDialog());
        EXPECT_TRUE(qt.progressCancelled());
        qt.progressEnd();
        EXPECT_FALSE(qt.progressCancelled());  // the next run starts afresh
    }
}

// First a short run with exact values, then one that has to be scaled.
TEST(QtPlatform, ProgressDialogFollowsTheRun) {
    QtPlatform qt;
    qt.progressBegin(4, "cell1-averaged.abf");
    QProgressDialog* dialog = qt.progressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), "cell1-averaged.abf");
    EXPECT_EQ(dialog->maximum(), 4);
    EXPECT_EQ(dialog->value(), 0);
    // 60 ms against an interval of 50 ms, so the next advance is due for a repaint.
    QTest::qWait(60);  // past the repaint interval
    qt.progressAdvance(1);
    EXPECT_EQ(dialog->value(), 1);
    // Position 1 + 3 reaches the total of 4, which bypasses the interval.
    qt.progressAdvance(3);  // the last step always shows
    // Still 4 and not reset, since automatic reset is off.
    EXPECT_EQ(dialog->value(), 4);
    qt.progressEnd();
    EXPECT_EQ(qt.progressDialog(), nullptr);

    // A run too long for an int is scaled.
    qt.progressBegin(int64_t{1} << 40, "long");
    EXPECT_EQ(qt.progressDialog()->maximum(), 1'000'000);
    // Half the total. This may come too soon after the start to be painted, but the position is
    // kept.
    qt.progressAdvance(int64_t{1} << 39);
    QTest::qWait(60);
    // Adds no steps; it gives the dialog a chance to catch up: 2^39 / 2^40 of 1,000,000 is
    // 500,000.
    qt.progressAdvance(0);
    EXPECT_EQ(qt.progressDialog()->value(), 500'000);
    qt.progressEnd();
    qt.progressEnd();  // a second end is harmless
}

}  // namespace
