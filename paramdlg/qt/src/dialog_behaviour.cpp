/*
 * Connects the shared dialog behaviour to Qt widgets in both directions. Tab changes, focus
 * changes and queued commands become calls such as leavePage, validateField and dialogCommand, and
 * the shell turns the behaviour's requests back into widget operations. Both sides meet in the
 * DialogSpec, whose windows field leads to the widgets, the state flags and the shell. The
 * windows, their dialog and the shell must therefore exist before startDialog runs. Start-up
 * measures every page first, then fixes the dialog's height, places the buttons and shows the
 * first page.
 */
#include "dialog_behaviour.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <string>

#include "paramdlg/caption.h"
#include "paramdlg/dialog_layout.h"
#include "paramdlg/field_values.h"
#include "paramdlg_qt/dialog_windows.h"
#include "paramdlg_qt/page_controls.h"

namespace {

// A tab strip over a framed pane: the strip picks the page, the pane is the page's background.
class TabControl : public QWidget {
  public:
    // The pane is created before the bar, so the bar is stacked above it where the two overlap.
    explicit TabControl(QWidget* parent)
        : QWidget(parent), pane_(new QFrame(this)), bar_(new QTabBar(this)) {
        pane_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        bar_->setExpanding(false);
        bar_->setDrawBase(false);
    }
    QTabBar* bar() const { return bar_; }
    int rowHeight() const { return bar_->sizeHint().height(); }

  protected:
    // The pane starts one pixel inside the tab row, so the tabs cover its top border. With a
    // height of 200 and a row of 24, it starts at 23 and is 177 high, ending exactly at 200. A
    // control lower than its row gets a pane of height 0 at the least.
    void resizeEvent(QResizeEvent*) override {
        const int row = rowHeight();
        bar_->setGeometry(0, 0, width(), row);
        pane_->setGeometry(0, row - 1, width(), std::max(height() - row + 1, 0));
    }

  private:
    QFrame* pane_;
    QTabBar* bar_;
};

// The tab strip asks for page index; a bad field keeps the strip on its page.
void switchPage(DialogSpec& spec, int index) {
    DialogWindows& windows = *spec.windows;
    if (!leavePage(spec, *windows.shell)) {
        // The bar has already moved when its signal arrives, so a refusal must move it back.
        // Without the blocker that move would emit currentChanged and enter this function again.
        QSignalBlocker block(windows.tabBar);
        windows.tabBar->setCurrentIndex(spec.currentPage);
        return;
    }
    showPage(spec, *windows.shell, index);
}

class EditWatcher : public QObject {
  public:
    EditWatcher(DialogSpec& spec, QObject* parent) : QObject(parent), spec_(spec) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        // A widget without the property gives 0, the value focusedControl uses for no field.
        const int id = watched->property("controlId").toInt();
        if (event->type() == QEvent::FocusIn) {
            spec_.focusedControl = id;
        } else {
            DialogWindows& windows = *spec_.windows;
            // Fields also lose the focus while the dialog goes down; they are not checked then.
            // focusedControl is cleared only after the check.
            if (!windows.closing && !windows.ended) validateField(spec_, *windows.shell, id);
            spec_.focusedControl = 0;
        }
        // The event is only observed; returning true would keep the edit box from handling its own
        // focus change.
        return false;
    }

  private:
    DialogSpec& spec_;
};

// Runs work after the event being handled, unless the dialog has ended by then.
template <class F>
void post(DialogSpec& spec, F work) {
    // The dialog is the context object, so Qt drops the call if the dialog is destroyed first.
    // spec is captured by reference and must outlive the queued call.
    QMetaObject::invokeMethod(
        spec.windows->dialog,
        [&spec, work] {
            if (spec.windows && !spec.windows->ended) work();
        },
        Qt::QueuedConnection);
}

class QtDialogShell : public DialogShell {
  public:
    explicit QtDialogShell(DialogSpec& spec) : spec_(spec) {}

    DialogState& state() override { return *spec_.windows; }
    // The leading :: reaches the free functions, which the methods of the same names hide here.
    void buildPage() override { ::buildPage(spec_); }
    void destroyPage() override { ::destroyPage(spec_); }
    void readBackPage() override { ::readBackPage(spec_); }
    bool fieldText(int id, std::string& text) override {
        auto* edit = dialogControlAs<QLineEdit>(spec_, id);
        // An id that is missing or belongs to another kind of widget gives false and leaves text
        // as it was.
        if (!edit) return false;
        text = edit->text().toStdString();
        return true;
    }
    void setFieldText(int id, const std::string& text) override {
        if (auto* edit = dialogControlAs<QLineEdit>(spec_, id)) {
            edit->setText(QString::fromStdString(text));
        }
    }
    void focusField(int id) override {
        if (auto* edit = dialogControlAs<QLineEdit>(spec_, id))
            edit->setFocus(Qt::OtherFocusReason);
    }
    void postCommand(int id) override { ::postCommand(spec_, id); }
    void postFieldError(int id) override {
        // The queued work captures the description, not this shell, and looks the shell up again
        // when it runs.
        DialogSpec& spec = spec_;
        post(spec, [&spec, id] { reportFieldError(spec, *spec.windows->shell, id); });
    }
    void close() override { spec_.windows->dialog->done(0); }
    void refresh() override { spec_.windows->dialog->update(); }
    void minimize() override { spec_.windows->dialog->showMinimized(); }
    void activate() override { spec_.windows->dialog->activateWindow(); }

  private:
    DialogSpec& spec_;
};

}  // namespace

std::unique_ptr<DialogShell> createDialogShell(DialogSpec& spec) {
    return std::make_unique<QtDialogShell>(spec);
}

// The watcher sees only widgets it is installed on as an event filter; parent deletes it.
QObject* createEditWatcher(DialogSpec& spec, QObject* parent) {
    return new EditWatcher(spec, parent);
}

void dialogCommand(DialogSpec& spec, int id) { dialogCommand(spec, *spec.windows->shell, id); }

void postCommand(DialogSpec& spec, int id) {
    post(spec, [&spec, id] { dialogCommand(spec, id); });
}

bool startDialog(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    QDialog& dialog = *windows.dialog;
    const uint32_t pages = pageCount(spec);
    const int h = static_cast<int>(spec.textHeight);
    beginDialog(spec, *windows.shell);

    const QRect client = dialog.rect();
    if (pages < 2) {
        // A single page has a line instead of tabs. At a text height of 16 it lies at y 33, above
        // the items at 38.
        auto* separator = new QFrame(&dialog);
        separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        separator->setGeometry(static_cast<int>(0.15 * client.width()),
                               static_cast<int>(client.top() + 2.1 * h),
                               static_cast<int>(0.7 * client.width()), 2);
        separator->show();
    }
    for (int g = 0; g < kChoiceGroups; ++g) {
        if (QWidget* box = dialogControl(spec, IdGroupBox + g)) box->hide();
        for (int j = 0; j < kOptionsPerGroup; ++j) {
            if (QWidget* radio = dialogControl(spec, IdRadioButton + kOptionsPerGroup * g + j)) {
                radio->hide();
            }
        }
    }
    spec.itemTop = static_cast<int>(2.4 * h);
    spec.tabInset = 0;

    if (pages > 1) {
        auto* tabs = new TabControl(&dialog);
        tabs->setFont(windows.font);
        tabs->setProperty("controlId", int{IdTabs});
        windows.controls[IdTabs] = tabs;
        windows.tabControl = tabs;
        windows.tabBar = tabs->bar();
        if (QWidget* captionLine = dialogControl(spec, IdCaptionLine)) {
            captionLine->setFont(windows.font);
        }
        {
            // Adding the first tab selects it. The blocker, and connecting only further down, keep
            // this filling from counting as a page switch.
            QSignalBlocker block(windows.tabBar);
            for (uint32_t p = 0; p < pages; ++p) {
                const char* name = spec.pageNames ? spec.pageNames[p] : nullptr;
                windows.tabBar->addTab(QString::fromStdString(name ? name : ""));
            }
            windows.tabBar->setCurrentIndex(spec.currentPage);
        }
        // Read after the font and tabs are set, because the bar's height depends on them.
        spec.tabInset = tabs->rowHeight();
        tabs->setGeometry(0, spec.itemTop, client.width(), client.height() - spec.itemTop);
        tabs->lower();  // the page's controls lie on it
        tabs->show();
        QObject::connect(windows.tabBar, &QTabBar::currentChanged, &dialog,
                         [&spec](int index) { switchPage(spec, index); });
    }

    updateCaption(spec);
    for (int id = IdCancel; id <= IdExit; ++id) {
        if (QWidget* control = dialogControl(spec, id)) control->setFont(windows.font);
    }

    // The dialog is as high as its longest page.
    spec.contentBottom = 0;
    // Planning works on currentPage, so it is borrowed for the loop and restored afterwards. Pages
    // ending at 180, 240 and 210 give a contentBottom of 240.
    const uint8_t current = spec.currentPage;
    for (uint32_t p = 0; p < pages; ++p) {
        spec.currentPage = static_cast<uint8_t>(p);
        const PagePlan plan = planShownPage(spec);
        if (plan.bottom > static_cast<int>(spec.contentBottom)) {
            spec.contentBottom = static_cast<uint32_t>(plan.bottom);
        }
    }
    spec.currentPage = current;

    // With a contentBottom of 240 and a buttonHeight of 14, the dialog becomes 282 high.
    dialog.resize(dialog.width(), 3 * spec.buttonHeight + static_cast<int>(spec.contentBottom));
    const int W = dialog.width();

    if (windows.tabControl) {
        // The window has no frame of its own, so the tab control's border offset is 0.
        const int top = windows.tabControl->y();
        windows.tabControl->setGeometry(0, top, windows.tabControl->width(), dialog.height() - top);
    }

    if (spec.mainWindowMode == 'N') {
        for (int id : {IdOk, IdCancel}) {
            if (QWidget* button = dialogControl(spec, id)) button->hide();
        }
    }
    // The row is placed under contentBottom, so it can be planned only after the page loop.
    for (const PlanButton& planned : planButtonRow(spec, W)) {
        QWidget* button = dialogControl(spec, planned.id);
        if (!button) continue;
        button->setGeometry(planned.rect.x, planned.rect.y, planned.rect.cx, planned.rect.cy);
        button->show();
    }

    if (spec.mainWindowMode != 'O') {
        if (auto* minimize = dialogControlAs<QPushButton>(spec, IdMinimize)) {
            const float f = 0.07f;
            minimize->setText("__");
            // At a width of 400 the button starts at 355 and is 33 wide, leaving 12 pixels on its
            // right.
            minimize->setGeometry(static_cast<int>(W * (1 - 1.6 * f)), static_cast<int>(0.2 * h),
                                  static_cast<int>(1.2 * f * W), static_cast<int>(1.4 * h));
            minimize->show();
        }
    }

    // Comes last, because the page is placed using itemTop, tabInset and the tab control's final
    // size.
    showFirstPage(spec, *windows.shell);
    return true;
}
