#include "dialog_behaviour.h"

#include <locale.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "paramdlg/caption.h"
#include "paramdlg/dialog_layout.h"
#include "paramdlg/field_check.h"
#include "paramdlg/field_values.h"
#include "paramdlg/number_format.h"
#include "paramdlg/parameter_files.h"
#include "paramdlg_qt/dialog_windows.h"
#include "paramdlg_qt/page_controls.h"
#include "platform/file_system.h"
#include "platform/places.h"
#include "sweeplist/sweeplist.h"

namespace {

// A tab strip over a framed pane: the strip picks the page, the pane is the page's background.
class TabControl : public QWidget {
  public:
    explicit TabControl(QWidget* parent)
        : QWidget(parent), pane_(new QFrame(this)), bar_(new QTabBar(this)) {
        pane_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        bar_->setExpanding(false);
        bar_->setDrawBase(false);
    }
    QTabBar* bar() const { return bar_; }
    int rowHeight() const { return bar_->sizeHint().height(); }

  protected:
    void resizeEvent(QResizeEvent*) override {
        const int row = rowHeight();
        bar_->setGeometry(0, 0, width(), row);
        pane_->setGeometry(0, row - 1, width(), std::max(height() - row + 1, 0));
    }

  private:
    QFrame* pane_;
    QTabBar* bar_;
};

class EditWatcher : public QObject {
  public:
    EditWatcher(DialogSpec& spec, QObject* parent) : QObject(parent), spec_(spec) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        const int id = watched->property("controlId").toInt();
        if (event->type() == QEvent::FocusIn) {
            spec_.focusedControl = id;
        } else {
            if (!spec_.windows->closing && !spec_.windows->ended) validateField(spec_, id);
            spec_.focusedControl = 0;
        }
        return false;
    }

  private:
    DialogSpec& spec_;
};

// Runs work after the event being handled, unless the dialog has ended by then.
template <class F>
void post(DialogSpec& spec, F work) {
    QMetaObject::invokeMethod(
        spec.windows->dialog,
        [&spec, work] {
            if (spec.windows && !spec.windows->ended) work();
        },
        Qt::QueuedConnection);
}

void removeBackup(DialogWindows& windows) {
    if (windows.backupFile.empty()) return;
    removeFile(windows.backupFile);
    windows.backupFile.clear();
}

void closeDialog(DialogSpec& spec, int id) {
    DialogWindows& windows = *spec.windows;
    if (windows.goRequested) {
        windows.goRequested = false;
        spec.exitCode = -1;
    }
    if (windows.openRequested) {
        windows.openRequested = false;
        spec.exitCode = -2;
    }
    if (id == IdCancel || id == IdEscape) {
        windows.closing = true;
        spec.exitCode = 1;
        if (!windows.backupFile.empty()) {
            readParameters(kParameterSection, spec, windows.backupFile);
        }
    }
    windows.ended = true;
    windows.dialog->done(0);
    removeBackup(windows);
}

// Read and Save run file dialogs that may change the working directory; it is put back.
class KeepWorkingDirectory {
  public:
    KeepWorkingDirectory() { saved_ = std::filesystem::current_path(error_); }
    ~KeepWorkingDirectory() {
        if (!error_) std::filesystem::current_path(saved_, error_);
    }

  private:
    std::error_code error_;
    std::filesystem::path saved_;
};

bool createBackupFile(DialogWindows& windows) {
    // Private: the values may be.
    std::string name = createPrivateFile(tempDirectory(), "pkt");
    if (name.empty()) return false;
    windows.backupFile = name;
    return true;
}

}  // namespace

QObject* createEditWatcher(DialogSpec& spec, QObject* parent) {
    return new EditWatcher(spec, parent);
}

void postCommand(DialogSpec& spec, int id) {
    post(spec, [&spec, id] { dialogCommand(spec, id); });
}

bool startDialog(DialogSpec& spec) {
    DialogWindows& windows = *spec.windows;
    QDialog& dialog = *windows.dialog;
    const uint32_t pages = pageCount(spec);
    const int h = static_cast<int>(spec.textHeight);
    // A page left from a larger table shows as the last page of this one.
    if (spec.currentPage >= pages) spec.currentPage = static_cast<uint8_t>(pages - 1);

    if (createBackupFile(windows)) {
        writeParameters(kParameterSection, spec, windows.backupFile);
    }
    spec.fieldError = 0;
    spec.focusedControl = 0;
    spec.shownPage = spec.currentPage;

    const QRect client = dialog.rect();
    if (pages < 2) {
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
            QSignalBlocker block(windows.tabBar);
            for (uint32_t p = 0; p < pages; ++p) {
                const char* name = spec.pageNames ? spec.pageNames[p] : nullptr;
                windows.tabBar->addTab(QString::fromStdString(name ? name : ""));
            }
            windows.tabBar->setCurrentIndex(spec.currentPage);
        }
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
    const uint8_t current = spec.currentPage;
    for (uint32_t p = 0; p < pages; ++p) {
        spec.currentPage = static_cast<uint8_t>(p);
        const PagePlan plan = planShownPage(spec);
        if (plan.bottom > static_cast<int>(spec.contentBottom)) {
            spec.contentBottom = static_cast<uint32_t>(plan.bottom);
        }
    }
    spec.currentPage = current;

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
            minimize->setGeometry(static_cast<int>(W * (1 - 1.6 * f)), static_cast<int>(0.2 * h),
                                  static_cast<int>(1.2 * f * W), static_cast<int>(1.4 * h));
            minimize->show();
        }
    }

    buildPage(spec);
    spec.shownPage = spec.currentPage;
    windows.closing = false;
    return true;
}

void validateField(DialogSpec& spec, int id) {
    if (spec.fieldError) return;  // a report is still pending
    DialogWindows& windows = *spec.windows;
    uint32_t count = 0;
    const uint32_t first = pageSlice(spec, &count);
    if (id < IdValueControl) return;
    const uint32_t index = static_cast<uint32_t>(id - IdValueControl);
    if (index < first || index >= first + count) return;
    auto* edit = dialogControlAs<QLineEdit>(spec, id);
    if (!edit) return;
    DialogItem& item = spec.items[index];
    const uint32_t kind = itemKind(item);
    std::string text = edit->text().toStdString();

    FieldErrorReport& report = windows.fieldError;
    report.label = item.label;
    report.flags = item.flags;
    spec.fieldError = 0;
    if (item.flags & FlagRange) {
        report.minimum = item.minimum;
        report.maximum = item.maximum;
    }

    if (kind == KindText ? !(item.flags & FlagRange) && !item.textRule
                         : kind != KindInteger && kind != KindReal)
        return;
    std::string accepted;
    const bool bad = !checkFieldText(item, text, &accepted, &report.why);

    if (bad) {
        spec.fieldError = 1;
        report.previousText.clear();
        if (kind == KindText) {
            report.previousText = std::string(itemText(item));
        } else {
            formatFieldValue(spec, report.previousText, index);
        }
        report.slot = static_cast<int>(index - first);
        report.page = spec.currentPage;
        post(spec, [&spec, id] { reportFieldError(spec, id); });
        return;
    }
    if (kind == KindText) {
        storeItemText(item, accepted);
        edit->setText(QString::fromStdString(std::string(itemText(item))));
    } else {
        storeFieldText(spec, accepted, index);
        std::string shown;
        formatFieldValue(spec, shown, index);
        edit->setText(QString::fromStdString(shown));
    }
}

void reportFieldError(DialogSpec& spec, int id) {
    const FieldErrorReport& report = spec.windows->fieldError;
    if (spec.showErrorMessages) {
        const std::string text = fieldErrorText(report.label ? report.label : "", report.flags,
                                                report.minimum, report.maximum, report.why);
        messageBox(spec.dialogWindow, text, "Parameter Error", IconWarning, ButtonsOk);
    } else if (spec.beepOnError) {
        beep();
    }
    if (auto* edit = dialogControlAs<QLineEdit>(spec, id)) {
        edit->setText(QString::fromStdString(report.previousText));
        edit->setFocus(Qt::OtherFocusReason);
    }
    spec.fieldError = 0;
}

void switchPage(DialogSpec& spec, int index) {
    DialogWindows& windows = *spec.windows;
    if (spec.focusedControl) validateField(spec, spec.focusedControl);
    if (spec.fieldError) {
        QSignalBlocker block(windows.tabBar);
        windows.tabBar->setCurrentIndex(spec.currentPage);
        return;
    }
    if (index < 0) return;
    readBackPage(spec);
    destroyPage(spec);
    spec.currentPage = static_cast<uint8_t>(index);
    buildPage(spec);
    spec.shownPage = spec.currentPage;
    windows.dialog->update();
}

void dialogCommand(DialogSpec& spec, int id) {
    DialogWindows& windows = *spec.windows;
    if (windows.ended) return;
    switch (id) {
        case IdOk:
        case IdExit:
            if (spec.focusedControl) {
                validateField(spec, spec.focusedControl);
                if (spec.fieldError) return;
            }
            spec.exitCode = 0;
            readBackPage(spec);
            closeDialog(spec, id);
            return;
        case IdCancel:
        case IdEscape:
            closeDialog(spec, id);
            return;
        case IdGo:
            if (!spec.onGo) return;
            readBackPage(spec);
            // A later Cancel returns to the values this Go used.
            if (!windows.backupFile.empty()) {
                writeParameters(kParameterSection, spec, windows.backupFile);
            }
            if (spec.goEndsDialog) {
                windows.goRequested = true;
                postCommand(spec, IdOk);
            } else {
                spec.onGo(spec.dialogWindow);
                if (spec.chainGoAndOpen) postCommand(spec, IdOpen);
            }
            return;
        case IdOpen:
            if (!spec.onOpen) return;
            readBackPage(spec);
            if (spec.openEndsDialog) {
                windows.openRequested = true;
                postCommand(spec, IdOk);
            } else {
                const int32_t opened = spec.onOpen(spec.dialogWindow);
                windows.dialog->update();
                if (spec.chainGoAndOpen && opened) postCommand(spec, IdGo);
            }
            return;
        case IdPrefs:
            if (!spec.onPrefs) return;
            readBackPage(spec);
            spec.onPrefs(spec.dialogWindow);
            windows.dialog->update();
            return;
        case IdHelp:
            if (spec.onHelp) spec.onHelp(spec.dialogWindow);
            return;
        case IdAbout:
            if (spec.onAbout) spec.onAbout(spec.dialogWindow);
            return;
        case IdRead:
            if (!spec.filesEnabled) return;
            {
                KeepWorkingDirectory keep;
                readParameterFile(spec.dialogWindow, spec);
                destroyPage(spec);
                buildPage(spec);
                windows.dialog->update();
            }
            return;
        case IdSave:
            if (!spec.filesEnabled) return;
            {
                KeepWorkingDirectory keep;
                saveParameterFile(spec.dialogWindow, spec);
                windows.dialog->activateWindow();
                windows.dialog->update();
            }
            return;
        case IdMinimize:
        case IdMinimizeHidden:
            windows.dialog->showMinimized();
            return;
        default:
            return;
    }
}
