/*
 * Acts as a user interface that needs no user: messages become lines on an output stream, Yes/No
 * questions are settled by a callback or with No, and file dialogs come back cancelled. Progress
 * occupies one terminal line that is rewritten in place, so printLine wipes it first and redraws
 * it below the new text. The progress methods share the text, total and position of the current
 * run, and progressDrawn_ tells whether its line is on screen now.
 */
#include "platform/batch.h"

#include <unistd.h>

#include <algorithm>

#include "window_titles.h"

namespace {

// A break is held back until another character arrives, so a run of breaks becomes one space and
// those at either end vanish: "a\r\n\r\nb\n" gives "a b". No space is added after an existing one.
std::string oneLine(std::string_view text) {
    std::string line;
    bool pendingBreak = false;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            pendingBreak = true;
            continue;
        }
        if (pendingBreak && !line.empty() && line.back() != ' ') line += ' ';
        pendingBreak = false;
        line += c;
    }
    return line;
}

}  // namespace

std::string batchMessageLine(std::string_view caption, std::string_view text) {
    std::string body = oneLine(text);
    if (caption.empty()) return body;
    return oneLine(caption) + ": " + body;
}

BatchPlatform::BatchPlatform(BatchOptions options)
    : options_(std::move(options)), windows_(std::make_unique<WindowTitles>()) {
    // Must come before the terminal test below, which needs a real stream.
    if (!options_.out) options_.out = stderr;
    showProgress_ = options_.progress == ProgressAlways ||
                    (options_.progress == ProgressWhenTerminal && ::isatty(::fileno(options_.out)));
}

// Deleting the window table needs the complete WindowTitles type, which is included here.
BatchPlatform::~BatchPlatform() = default;

void BatchPlatform::printLine(const std::string& line) {
    eraseProgress();
    std::fprintf(options_.out, "%s\n", line.c_str());
    std::fflush(options_.out);
    // eraseProgress has cleared progressDrawn_, so this redraws even though the percentage is
    // unchanged.
    if (progressRunning_) drawProgress();
}

MessageButton BatchPlatform::messageBox(const MessageBoxRequest& request) {
    MessageButton answer = ButtonOk;
    if (request.buttons != ButtonsOk) {
        answer = options_.answer ? options_.answer(request) : ButtonNo;
        // Any answer other than Yes counts as No, so a question has just two results.
        if (answer != ButtonYes) answer = ButtonNo;
    }
    std::string line;
    if (options_.line) {
        line = options_.line(request, answer);
    } else {
        line = batchMessageLine(request.caption, request.text);
        if (request.buttons != ButtonsOk) line += answer == ButtonYes ? " Yes" : " No";
    }
    // The line callback can silence a message by returning an empty string.
    if (!line.empty()) printLine(line);
    return answer;
}

FileChoice BatchPlatform::chooseFilesToOpen(const OpenFileRequest&) {
    return {ChoiceCancelled, {}, {}};
}

FileChoice BatchPlatform::chooseFileToSave(const SaveFileRequest&) {
    return {ChoiceCancelled, {}, {}};
}

WindowHandle BatchPlatform::createTopWindow(std::string_view title) {
    return windows_->create(title);
}

void BatchPlatform::destroyWindow(WindowHandle window) { windows_->destroy(window); }

void BatchPlatform::setWindowText(WindowHandle window, std::string_view text) {
    windows_->set(window, text);
}

std::string BatchPlatform::windowText(WindowHandle window) const { return windows_->get(window); }

void BatchPlatform::showHelp(std::string_view document) {
    printLine("Help: " + std::string(document));
}

void BatchPlatform::progressBegin(std::int64_t total, std::string_view text) {
    eraseProgress();
    progressRunning_ = true;
    progressText_ = oneLine(text);
    progressTotal_ = total;
    progressPosition_ = 0;
    progressPercent_ = -1;
    drawProgress();
}

void BatchPlatform::progressAdvance(std::int64_t steps) {
    if (!progressRunning_) return;
    progressPosition_ += steps;
    drawProgress();
}

void BatchPlatform::progressEnd() {
    if (!progressRunning_) return;
    if (progressDrawn_) {
        // No real percentage is -1, so the line is drawn once more with the exact final count,
        // even if the last steps did not move the percentage.
        progressPercent_ = -1;
        drawProgress();
        std::fputc('\n', options_.out);
        std::fflush(options_.out);
        progressDrawn_ = false;
    }
    progressRunning_ = false;
}

// Redraws only when the shown percentage changes, so that millions of small steps cost little.
void BatchPlatform::drawProgress() {
    if (!showProgress_) return;
    std::int64_t total = std::max<std::int64_t>(progressTotal_, 0);
    // A position past the total is shown as the total: 1200 of 1000 prints 1000/1000 (100%).
    std::int64_t position = std::clamp<std::int64_t>(progressPosition_, 0, total);
    // Floating point keeps position * 100 from overflowing 64 bits. The cast cuts off the
    // fraction, so 999 of 1000 shows 99%.
    int percent =
        total > 0 ? static_cast<int>(static_cast<long double>(position) * 100 / total) : 0;
    if (progressDrawn_ && percent == progressPercent_) return;
    progressPercent_ = percent;
    std::fprintf(options_.out, "\r\033[K%s %lld/%lld (%d%%)", progressText_.c_str(),
                 static_cast<long long>(position), static_cast<long long>(progressTotal_), percent);
    std::fflush(options_.out);
    progressDrawn_ = true;
}

void BatchPlatform::eraseProgress() {
    if (!progressDrawn_) return;
    std::fputs("\r\033[K", options_.out);
    progressDrawn_ = false;
}
