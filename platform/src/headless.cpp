/*
 * Plays the user from a script: dialog results are queued in advance and taken in order as the
 * program asks, while messages, dialogs, help and progress runs are recorded for later inspection.
 * A request with nothing queued, or a progress call out of order, goes to the failure handler,
 * which throws std::logic_error unless it was replaced. A replacement may return, so each method
 * also has a result for that case. unusedScript reports what was queued but not asked for.
 */
#include "platform/headless.h"

#include <stdexcept>

#include "platform/paths.h"
#include "window_titles.h"

namespace {

const char* buttonName(MessageButton button) {
    switch (button) {
        case ButtonOk:
            return "OK";
        case ButtonYes:
            return "Yes";
        case ButtonNo:
            return "No";
        default:
            return "none";
    }
}

// Splits the path the way a dialog reports it, with the directory apart from the bare name.
FileChoice oneFile(const std::string& fullPath) {
    return {ChoiceConfirmed,
            std::string(directoryPart(fullPath)),
            {std::string(fileNamePart(fullPath))}};
}

}  // namespace

HeadlessPlatform::HeadlessPlatform()
    : onFailure_([](const std::string& message) { throw std::logic_error(message); }),
      windows_(std::make_unique<WindowTitles>()) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::answerNextMessage(MessageButton button) { answers_.push_back(button); }

void HeadlessPlatform::chooseNextOpen(std::string fullPath) {
    openScript_.push_back(oneFile(fullPath));
}

// The names are passed on unchecked, so a script can also produce an empty list or several names
// for a single-file request.
void HeadlessPlatform::chooseNextOpen(std::string directory, std::vector<std::string> names) {
    openScript_.push_back({ChoiceConfirmed, std::move(directory), std::move(names)});
}

void HeadlessPlatform::cancelNextOpen() { openScript_.push_back({ChoiceCancelled, {}, {}}); }

void HeadlessPlatform::overflowNextOpen() { openScript_.push_back({ChoiceBufferTooSmall, {}, {}}); }

void HeadlessPlatform::chooseNextSave(std::string fullPath) {
    saveScript_.push_back(oneFile(fullPath));
}

void HeadlessPlatform::cancelNextSave() { saveScript_.push_back({ChoiceCancelled, {}, {}}); }

void HeadlessPlatform::setFailureHandler(std::function<void(const std::string&)> handler) {
    onFailure_ = std::move(handler);
}

// Empty when the script was used up. Two answers and one save result left over give "2 message
// answer(s), 1 save dialog result(s)".
std::string HeadlessPlatform::unusedScript() const {
    std::string unused;
    auto add = [&unused](std::size_t count, const char* what) {
        if (count == 0) return;
        if (!unused.empty()) unused += ", ";
        unused += std::to_string(count) + " " + what;
    };
    add(answers_.size(), "message answer(s)");
    add(openScript_.size(), "open dialog result(s)");
    add(saveScript_.size(), "save dialog result(s)");
    return unused;
}

// May return if the handler does, so callers must go on to a valid result.
void HeadlessPlatform::fail(const std::string& message) {
    onFailure_("headless platform: " + message);
}

MessageButton HeadlessPlatform::messageBox(const MessageBoxRequest& request) {
    // Recorded before anything can fail, so the box is on record even if the handler throws.
    messages_.push_back(request);
    // An OK box takes nothing from the queue; answers are meant for Yes/No boxes alone.
    if (request.buttons == ButtonsOk) return ButtonOk;
    std::string shown = "caption \"" + request.caption + "\", text \"" + request.text + "\"";
    if (answers_.empty()) {
        fail("no scripted answer for the Yes/No box with " + shown);
        return ButtonNone;
    }
    MessageButton answer = answers_.front();
    // Removed before it is checked, so an unfit answer is used up and does not meet the next
    // question as well.
    answers_.pop_front();
    if (answer != ButtonYes && answer != ButtonNo) {
        fail(std::string("scripted answer ") + buttonName(answer) +
             " does not fit the Yes/No box with " + shown);
        return ButtonNone;
    }
    return answer;
}

void HeadlessPlatform::beep() { ++beeps_; }

FileChoice HeadlessPlatform::chooseFilesToOpen(const OpenFileRequest& request) {
    FileChoice choice;
    if (openScript_.empty()) {
        fail("no scripted result for the open-file dialog in \"" + request.initialDirectory + "\"");
    } else {
        choice = std::move(openScript_.front());
        openScript_.pop_front();
    }
    // Unlike a message, a dialog is recorded last, together with its outcome. A handler that
    // throws leaves no record; one that returns leaves the default outcome.
    openDialogs_.push_back({request, choice.outcome});
    return choice;
}

FileChoice HeadlessPlatform::chooseFileToSave(const SaveFileRequest& request) {
    FileChoice choice;
    if (saveScript_.empty()) {
        fail("no scripted result for the save-file dialog \"" + request.title + "\" offering \"" +
             request.initialName + "\"");
    } else {
        choice = std::move(saveScript_.front());
        saveScript_.pop_front();
    }
    // Recorded last, as in chooseFilesToOpen.
    saveDialogs_.push_back({request, choice.outcome});
    return choice;
}

WindowHandle HeadlessPlatform::createTopWindow(std::string_view title) {
    return windows_->create(title);
}

void HeadlessPlatform::destroyWindow(WindowHandle window) { windows_->destroy(window); }

void HeadlessPlatform::setWindowText(WindowHandle window, std::string_view text) {
    windows_->set(window, text);
}

std::string HeadlessPlatform::windowText(WindowHandle window) const {
    return windows_->get(window);
}

void HeadlessPlatform::showHelp(std::string_view document) {
    helpDocuments_.emplace_back(document);
}

void HeadlessPlatform::progressBegin(std::int64_t total, std::string_view text) {
    // Only the last entry can be the current run. If the handler returns, the new run is added
    // after the unfinished one, which then stays marked as not ended.
    if (!progress_.empty() && !progress_.back().ended) {
        fail("progress \"" + std::string(text) + "\" begun while \"" + progress_.back().text +
             "\" is still running");
    }
    progress_.push_back({std::string(text), total, 0, false});
}

void HeadlessPlatform::progressAdvance(std::int64_t steps) {
    if (progress_.empty() || progress_.back().ended) {
        fail("progress advanced with none running");
        return;
    }
    // The position is not limited to the total, so a test can see a program that advances too far.
    progress_.back().position += steps;
}

void HeadlessPlatform::cancelProgressAt(std::int64_t position) { cancelAt_ = position; }

bool HeadlessPlatform::progressCancelled() {
    // A negative cancelAt_ means no cancel is pending. The position need not be hit exactly: with
    // a cancel at 50 and steps of 20, the request comes at 60. Until a run gets that far, it stays
    // pending, even across runs.
    if (cancelAt_ < 0 || progress_.empty() || progress_.back().ended ||
        progress_.back().position < cancelAt_)
        return false;
    cancelAt_ = -1;  // used up: the next run goes through
    return true;
}

void HeadlessPlatform::progressEnd() {
    if (progress_.empty() || progress_.back().ended) {
        fail("progress ended with none running");
        return;
    }
    progress_.back().ended = true;
}
