/*
 * Turns menu items, keys and closing the window into commands for app_, and carries out the Step
 * that comes back. Both perform and closeEvent end in apply, which may enable Go, take the focus,
 * queue a following command or quit. The View menu works apart from that: it changes viewChoice_
 * and calls refreshView, which hands the new content to the trace view.
 */
#include "app/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMetaObject>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "app/about.h"
#include "app/help.h"
#include "app/trace_view.h"
#include "appmodel/menu_table.h"
#include "appmodel/messages.h"
#include "platform/native_windows.h"

namespace {

QKeySequence qtKey(const MenuKey& key) {
    // A letter, which must be a capital, goes before a function key: 'O' gives Key_A + 14, which
    // is Key_O, and function key 10 gives Key_F1 + 9, which is Key_F10.
    int code = key.letter ? Qt::Key_A + (key.letter - 'A') : Qt::Key_F1 + (key.functionKey - 1);
    if (key.modifiers & KeyModifierControl) code |= Qt::CTRL;
    if (key.modifiers & KeyModifierAlt) code |= Qt::ALT;
    return QKeySequence(code);
}

}  // namespace

// The minimum is applied last, so it wins on a screen too small for it and the size never turns
// negative there.
QSize firstWindowSize(const QRect& available) {
    const QSize room = available.size() - QSize(kWindowFrameWidth, kWindowFrameHeight);
    return QSize(kMainWindowWidth, kMainWindowHeight)
        .boundedTo(room)
        .expandedTo(QSize(kMinFirstWindowSide, kMinFirstWindowSide));
}

MainWindow::MainWindow(ShellState& shell, DialogRunner runDialog, std::function<void(int)> quit)
    : shell_(shell),
      runDialog_(std::move(runDialog)),
      quit_(std::move(quit)),
      handle_(registerNativeWindow(static_cast<QWidget*>(this))),
      app_(shell, *this, helpDocumentUrl().toStdString()) {
    // Without a screen there is nothing to fit into, and the standard size is used as it is.
    const QScreen* where = screen();
    resize(where ? firstWindowSize(where->availableGeometry())
                 : QSize(kMainWindowWidth, kMainWindowHeight));
    view_ = new TraceView(this);
    setCentralWidget(view_);
    statusBar()->setObjectName("status");
    outputsLabel_ = new QLabel(statusBar());
    outputsLabel_->setObjectName("outputs");
    statusBar()->addWidget(outputsLabel_, 1);
    view_->onReadout = [this](const std::string& text) {
        if (text.empty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(QString::fromStdString(text));
    };
    buildMenu();
}

MainWindow::~MainWindow() { unregisterNativeWindow(handle_); }

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("gmenu");
    // The keys act while the window is active, and not while the item is grayed.
    auto item = [this](QWidget* menu, const QString& text, Command command,
                       const QList<QKeySequence>& keys) {
        auto* action = new QAction(text, menu);
        action->setShortcuts(keys);
        // Only a window-wide context lets the key work while the focus is in the central view.
        action->setShortcutContext(Qt::WindowShortcut);
        // Leaving is closing the window, however it is asked for.
        if (command == CommandExit)
            connect(action, &QAction::triggered, this, &QWidget::close);
        else
            connect(action, &QAction::triggered, this, [this, command] { perform(command); });
        menu->addAction(action);
        actions_[command] = action;
        return action;
    };
    // The table's popups, items and keys; the View popup is this shell's own.
    std::vector<QWidget*> menus{bar};
    // The back of menus is the popup being filled. The bar lies at the bottom of the stack, so an
    // entry outside any popup, such as Go, becomes an item of the bar itself.
    for (const MenuEntry& entry : mainMenuTable()) {
        switch (entry.kind) {
            case MenuEntryPopup:
                menus.push_back(bar->addMenu(entry.text));
                break;
            case MenuEntryEnd:
                menus.pop_back();
                break;
            case MenuEntrySeparator:
                // The cast fails for the bar, so a separator counts only inside a popup.
                if (auto* menu = qobject_cast<QMenu*>(menus.back())) menu->addSeparator();
                break;
            case MenuEntryViewMenu:
                buildViewMenu(bar->addMenu(kViewMenuText));
                break;
            case MenuEntryItem: {
                QList<QKeySequence> keys;
                for (const MenuKey& key : entry.keys)
                    if (key) keys << qtKey(key);
                QAction* action = item(menus.back(), entry.text, entry.command, keys);
                // Go starts grayed; apply enables it once app_ reports that it may run, and
                // nothing here grays it again.
                if (entry.command == CommandGo) action->setEnabled(false);
                break;
            }
        }
    }
}

void MainWindow::buildViewMenu(QMenu* view) {
    storedCountsItem_ = view->addAction(kStoredCountsText);
    storedCountsItem_->setCheckable(true);
    connect(storedCountsItem_, &QAction::toggled, this, [this](bool on) {
        viewChoice_.storedCounts = on;
        refreshView(false);
    });
    channelMenu_ = view->addMenu(kChannelMenuText);
    connect(channelMenu_, &QMenu::aboutToShow, this, [this] { fillChannelMenu(); });
    // Filled once now, so that the popup has items before it is first opened.
    fillChannelMenu();
}

// Rebuilt at each opening, because the channels on offer depend on what the view last drew.
void MainWindow::fillChannelMenu() {
    channelMenu_->clear();
    auto* group = new QActionGroup(channelMenu_);
    auto add = [this, group](const QString& text, const std::string& name) {
        QAction* action = channelMenu_->addAction(text);
        action->setCheckable(true);
        // This emits toggled but not triggered, so marking the present choice does not call
        // showChannel.
        action->setChecked(name == viewChoice_.channelName);
        action->setActionGroup(group);
        connect(action, &QAction::triggered, this, [this, name] { showChannel(name); });
    };
    // The empty name stands for the first sampled channel.
    add(kFirstSampledText, {});
    for (const std::string& name : channelChoices(view_->results(), viewChoice_)) {
        QString text = QString::fromStdString(name);
        // A single ampersand would mark a shortcut letter: "A&B" is shown through "A&&B", while
        // the choice keeps the plain name.
        add(text.replace('&', "&&"), name);
    }
}

void MainWindow::showChannel(const std::string& name) {
    viewChoice_.channelName = name;
    refreshView(false);
}

QAction* MainWindow::action(Command command) const {
    // Looked up with find, so that asking for a command without an item adds no null entry to the
    // map.
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void MainWindow::startUp(const std::vector<std::string>& arguments) {
    apply(app_.startUp(handle_, arguments));
}

void MainWindow::perform(Command command) { apply(app_.perform(command)); }

// The command runs from the event loop after the caller has returned, so a chain of dialogs does
// not pile up on the stack. A nested modal loop delivers it as well.
void MainWindow::queue(Command command) {
    QMetaObject::invokeMethod(
        this, [this, command] { perform(command); }, Qt::QueuedConnection);
}

void MainWindow::apply(const Step& step) {
    if (app_.goEnabled() && !actions_[CommandGo]->isEnabled()) {
        actions_[CommandGo]->setEnabled(true);
        menuBar()->update();
    }
    if (step.focus && isVisible()) {
        activateWindow();
        setFocus();
    }
    // Queued, not performed here, so the present command is finished before the next one starts.
    if (step.next) queue(*step.next);
    if (step.end) {
        hide();
        quit_(0);
    }
}

int MainWindow::runDialog(WindowHandle owner, DialogSpec& spec) { return runDialog_(owner, spec); }

void MainWindow::setMainWindowShown(bool shown) { setVisible(shown); }

void MainWindow::showAbout(WindowHandle owner) {
    // The constructor registers the QWidget pointer, so this cast gets back the same type.
    runAboutBox(static_cast<QWidget*>(nativeWindow(owner)));
}

// Without force the view skips content equal to what it has drawn; with it the files are read
// again.
void MainWindow::refreshView(bool force) {
    outputsLabel_->setText(QString::fromStdString(app_.outputsStatus()));
    view_->setContent(viewContent(shell_.combine, app_.outputs(), viewChoice_), force);
}

QString MainWindow::outputsStatus() const { return outputsLabel_->text(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // The Exit item arrives here too, through close(), so both ways of leaving perform the command
    // once.
    apply(app_.perform(CommandExit));
}
