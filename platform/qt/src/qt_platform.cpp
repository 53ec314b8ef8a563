/*
 * Answers the Platform calls with Qt Widgets: message boxes and file dialogs are built per call,
 * run modally and turned into the plain result types. Owners and window titles go through the
 * native window table, so a handle works whether the window was created here or registered by the
 * program. The help window is kept and reused between calls, while a running operation's state
 * lives in one Progress object from progressBegin to progressEnd. The run reports steps through
 * progressAdvance and polls progressCancelled, whose flag is set by signals of the progress
 * dialog.
 */
#include "platform_qt/qt_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/native_windows.h"
#include "platform/paths.h"

namespace {

// Repaints of the progress dialog cost far more than a step of a run: at most this often.
constexpr qint64 kProgressIntervalMs = 50;
// QProgressDialog counts in int; long runs are scaled to this many steps.
constexpr std::int64_t kProgressMaximum = 1'000'000;
// Short runs finish before the dialog would only flash up.
constexpr int kProgressShowAfterMs = 500;

// The length is passed explicitly because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The table stores void*, so the cast holds only for handles registered with a QWidget pointer. A
// handle without an entry gives nullptr, which Qt takes as "no parent".
QWidget* ownerWidget(WindowHandle owner) { return static_cast<QWidget*>(nativeWindow(owner)); }

QMessageBox::Icon qtIcon(MessageIcon icon) {
    switch (icon) {
        case IconWarning:
            return QMessageBox::Warning;
        case IconError:
            return QMessageBox::Critical;
        case IconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QStringList qtFilters(const std::vector<FileFilter>& filters) {
    QStringList list;
    for (const FileFilter& f : filters) list << qs(qtFileFilter(f));
    return list;
}

// Splits full paths into one directory and bare names. An empty list keeps the default outcome,
// ChoiceCancelled. FileChoice has room for a single directory, so files from different directories
// give ChoiceFailed rather than names that would be joined to the wrong one.
FileChoice chosenFiles(const QStringList& files) {
    FileChoice choice;
    if (files.isEmpty()) return choice;
    choice.outcome = ChoiceConfirmed;
    choice.directory = std::string(directoryPart(files.first().toStdString()));
    for (const QString& file : files) {
        std::string path = file.toStdString();
        if (directoryPart(path) != choice.directory) return {ChoiceFailed, {}, {}};
        choice.names.emplace_back(fileNamePart(path));
    }
    return choice;
}

// Settings shared by the open and save dialogs. Empty filters, directory or title leave Qt's own
// defaults in place.
void prepareDialog(QFileDialog& dialog, const std::vector<FileFilter>& filters,
                   const std::string& directory, const std::string& extension,
                   const std::string& title) {
    if (!filters.empty()) dialog.setNameFilters(qtFilters(filters));
    if (!directory.empty()) dialog.setDirectory(qs(directory));
    dialog.setDefaultSuffix(qs(extension));
    if (!title.empty()) dialog.setWindowTitle(qs(title));
}

// Resource paths, URLs and plain file names are all accepted. ":/help/a.html" becomes
// "qrc:/help/a.html"; "C:/lab/a.html" contains ":/" but not "://", so it is still taken as a local
// file.
QUrl helpUrl(std::string_view document) {
    QString text = qs(document);
    if (text.startsWith(":/")) return QUrl("qrc" + text);
    if (text.contains("://") || text.startsWith("qrc:")) return QUrl(text);
    return QUrl::fromLocalFile(text);
}

}  // namespace

// The patterns in the brackets come from the pattern field, since Qt filters by what stands there;
// a bracketed list in the description is dropped. With an empty description the patterns also
// serve as the name: "*.abf" gives "*.abf (*.abf)".
std::string qtFileFilter(const FileFilter& filter) {
    std::string name = filter.description;
    if (std::size_t open = name.find(" ("); open != std::string::npos) name.erase(open);
    std::string patterns = filter.pattern;
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    // An empty pattern must not give empty brackets, so it matches everything.
    if (patterns.empty()) patterns.push_back('*');
    std::string text = name.empty() ? patterns : name;
    text += " (";
    text += patterns;
    text += ')';
    return text;
}

// State of one running operation. It stays at one heap address until progressEnd, which the signal
// handlers connected in progressBegin rely on.
struct QtPlatform::Progress {
    std::unique_ptr<QProgressDialog> dialog;
    // Total and position are in the caller's own steps; only the dialog sees scaled values.
    std::int64_t total = 0;
    std::int64_t position = 0;
    // Set once the full bar has been painted, so that steps beyond the total fall back under the
    // repaint interval.
    bool endShown = false;
    bool cancelled = false;
    QElapsedTimer sinceUpdate;

    // Position in the dialog's range. Up to 1,000,000 steps it is the clamped position itself;
    // above that it is a proportion, so 2^39 of 2^40 steps gives 500,000. Dividing in double first
    // avoids the integer product of done and maximum, which could overflow for very large totals.
    int scaled() const {
        if (total <= 0) return 0;
        std::int64_t done = std::clamp<std::int64_t>(position, 0, total);
        std::int64_t maximum = std::min(total, kProgressMaximum);
        if (maximum == total) return static_cast<int>(done);
        return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) *
                                static_cast<double>(maximum));
    }
};

QtPlatform::QtPlatform() = default;

// Handles leave the table here, before the member map destroys the widgets, so that no handle
// leads to a dead window. The help window may already have gone with a parent dialog; its QPointer
// is then null and the delete does nothing.
QtPlatform::~QtPlatform() {
    progressEnd();
    for (auto& [id, widget] : ownWindows_) unregisterNativeWindow(WindowHandle{id});
    delete helpWindow_;
}

MessageButton QtPlatform::messageBox(const MessageBoxRequest& request) {
    QMessageBox box(qtIcon(request.icon), qs(request.caption), qs(request.text),
                    QMessageBox::NoButton, ownerWidget(request.owner));
    // Without this Qt guesses the format, and a text holding something like "<b>" could be shown
    // as markup.
    box.setTextFormat(Qt::PlainText);
    if (request.buttons == ButtonsYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.exec();
    if (request.buttons == ButtonsOk) return ButtonOk;
    // Whatever closed the box, anything but Yes counts as No.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? ButtonYes : ButtonNo;
}

void QtPlatform::beep() { QApplication::beep(); }

// Multiple selection takes precedence over fileMustExist, and its mode demands existing files
// anyway. With neither set, the user may type the name of a file that does not exist yet.
FileChoice QtPlatform::chooseFilesToOpen(const OpenFileRequest& request) {
    QFileDialog dialog(ownerWidget(request.owner));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.multipleSelection ? QFileDialog::ExistingFiles
                       : request.fileMustExist   ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    prepareDialog(dialog, request.filters, request.initialDirectory, request.defaultExtension,
                  request.title);
    if (dialog.exec() != QDialog::Accepted) return {};
    return chosenFiles(dialog.selectedFiles());
}

// Returns at most one name; more than one is reported as ChoiceFailed.
FileChoice QtPlatform::chooseFileToSave(const SaveFileRequest& request) {
    QFileDialog dialog(ownerWidget(request.owner));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's option is the negative of the request's flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    prepareDialog(dialog, request.filters, request.initialDirectory, request.defaultExtension,
                  request.title);
    // Comes after prepareDialog so that a bare name is taken relative to the initial directory set
    // there.
    if (!request.initialName.empty()) dialog.selectFile(qs(request.initialName));
    if (dialog.exec() != QDialog::Accepted) return {};
    FileChoice choice = chosenFiles(dialog.selectedFiles());
    if (choice.names.size() > 1) return {ChoiceFailed, {}, {}};
    return choice;
}

// The window is created hidden and owned by the map. Registration comes first because the handle's
// id is the map key; moving the unique_ptr leaves the registered address unchanged.
WindowHandle QtPlatform::createTopWindow(std::string_view title) {
    auto widget = std::make_unique<QWidget>();
    widget->setWindowTitle(qs(title));
    WindowHandle window = registerNativeWindow(widget.get());
    ownWindows_[window.id] = std::move(widget);
    return window;
}

void QtPlatform::destroyWindow(WindowHandle window) {
    auto it = ownWindows_.find(window.id);
    if (it == ownWindows_.end()) return;  // not ours to destroy
    // The handle is withdrawn while the widget still exists; erasing the entry then destroys it.
    unregisterNativeWindow(window);
    ownWindows_.erase(it);
}

// Works on any registered window, not just those in ownWindows_; an unknown handle is ignored.
void QtPlatform::setWindowText(WindowHandle window, std::string_view text) {
    if (QWidget* widget = ownerWidget(window)) widget->setWindowTitle(qs(text));
}

std::string QtPlatform::windowText(WindowHandle window) const {
    QWidget* widget = ownerWidget(window);
    return widget ? widget->windowTitle().toStdString() : std::string();
}

void QtPlatform::showHelp(std::string_view document) {
    // A modal dialog blocks every window but its own; help asked for from one belongs to it.
    QWidget* modal = QApplication::activeModalWidget();
    // A parent cannot simply be left as it is: the window is rebuilt when the modal dialog has
    // changed, appeared or gone. Deleting it also clears both QPointers, the browser being its
    // child, so the next test builds a new pair.
    if (helpWindow_ && helpWindow_->parentWidget() != modal) {
        delete helpWindow_;
    }
    if (!helpWindow_) {
        // Qt::Window keeps it a separate window; with a parent alone it would be embedded in the
        // dialog.
        helpWindow_ = new QWidget(modal, Qt::Window);
        // Closing merely hides the window, so the next call can show it again.
        helpWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
        // A plain QWidget, unlike a dialog, does not close on Escape by itself.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), helpWindow_);
        QObject::connect(escape, &QShortcut::activated, helpWindow_, &QWidget::close);
        auto* layout = new QVBoxLayout(helpWindow_);
        layout->setContentsMargins(0, 0, 0, 0);
        helpBrowser_ = new QTextBrowser(helpWindow_);
        helpBrowser_->setOpenExternalLinks(true);
        layout->addWidget(helpBrowser_);
        helpWindow_->resize(640, 720);
    }
    // The document must be loaded before its title can be read below.
    helpBrowser_->setSource(helpUrl(document));
    QString title = helpBrowser_->documentTitle();
    helpWindow_->setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

// Replaces a run still in progress. A negative total is treated as 0, and the dialog's maximum is
// capped at kProgressMaximum to match scaled().
void QtPlatform::progressBegin(std::int64_t total, std::string_view text) {
    progressEnd();
    progress_ = std::make_unique<Progress>();
    progress_->total = total;
    auto dialog = std::make_unique<QProgressDialog>(
        qs(text), QStringLiteral("Cancel"), 0,
        static_cast<int>(std::min(std::max<std::int64_t>(total, 0), kProgressMaximum)));
    dialog->setWindowTitle(qs(text));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setMinimumDuration(kProgressShowAfterMs);
    // With these on, reaching the maximum would reset and hide the dialog before progressEnd.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setValue(0);
    // The button and the close box emit canceled; Escape rejects the dialog.
    Progress* progress = progress_.get();
    // The handler holds a raw pointer, which stays valid because Progress owns the dialog that
    // sends the signal. It just sets a flag; stopping is left to the run.
    QObject::connect(dialog.get(), &QProgressDialog::canceled,
                     [progress] { progress->cancelled = true; });
    QObject::connect(dialog.get(), &QDialog::rejected, [progress] { progress->cancelled = true; });
    progress_->dialog = std::move(dialog);
    progress_->sinceUpdate.start();
}

// Steps are added before the time check, so those that cause no repaint are included in the next
// one. Without a running operation the call does nothing.
void QtPlatform::progressAdvance(std::int64_t steps) {
    if (!progress_) return;
    progress_->position += steps;
    // The last step is always shown, once.
    bool reachedEnd =
        progress_->total > 0 && progress_->position >= progress_->total && !progress_->endShown;
    if (!reachedEnd && progress_->sinceUpdate.elapsed() < kProgressIntervalMs) return;
    progress_->endShown = progress_->endShown || reachedEnd;
    progress_->sinceUpdate.restart();
    // setValue of a modal progress dialog processes events itself, so the dialog paints.
    progress_->dialog->setValue(progress_->scaled());
}

// A run that does not return to the event loop gets clicks delivered during the setValue in
// progressAdvance, so it should advance and then ask.
bool QtPlatform::progressCancelled() { return progress_ && progress_->cancelled; }

// Does nothing when no run is active, which lets progressBegin and the destructor call it freely.
// The cancel flag goes with the state, so it must be read before this.
void QtPlatform::progressEnd() {
    if (!progress_) return;
    progress_->dialog->hide();
    progress_.reset();
}

QWidget* QtPlatform::helpWindow() const { return helpWindow_; }

QTextBrowser* QtPlatform::helpBrowser() const { return helpBrowser_; }

// The pointer is good until progressEnd or the next progressBegin.
QProgressDialog* QtPlatform::progressDialog() const {
    return progress_ ? progress_->dialog.get() : nullptr;
}
