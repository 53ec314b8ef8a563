/*
 * Collects the messages of a run and hands each one to the host as it is added, so both see them
 * in the same order. The failure calls return 0, which lets a caller report and return in one
 * statement. Warnings pass through a filter of texts already given. RunProgress brackets a piece
 * of work on the same session and turns the host's cancel request into the session's cancelled
 * state.
 */
#include "combine/run_session.h"

#include <algorithm>
#include <utility>

#include "abf/reader.h"

namespace {

constexpr char kCancelledText[] = "Cancelled.";

}  // namespace

int RunSession::fail(std::string text, std::string file) {
    messages_.push_back({MessageError, 0, std::move(file), std::move(text), {}});
    host_.report(messages_.back());
    return 0;
}

std::string libraryErrorText(AbfErrorCode code, const std::string& file) {
    if (abfHasErrorMessage(code)) return abfErrorMessage(code, file);
    return "Unknown error number: " + std::to_string(code) + "\r\n";
}

int RunSession::failWith(AbfErrorCode code, const std::string& file, std::string reason) {
    messages_.push_back(
        {MessageError, code, file, libraryErrorText(code, file), std::move(reason)});
    host_.report(messages_.back());
    return 0;
}

void RunSession::warn(std::string text, std::string file) {
    // The text alone decides: the same warning about a second file is dropped, even though the
    // file differs.
    if (std::find(warned_.begin(), warned_.end(), text) != warned_.end()) return;
    warned_.push_back(text);
    messages_.push_back({MessageWarning, 0, std::move(file), std::move(text), {}});
    host_.report(messages_.back());
}

// Only fills the filter of warn(): nothing is reported or added to messages_ here.
void RunSession::alreadySaid(const std::vector<CombineMessage>& messages) {
    for (const CombineMessage& message : messages)
        if (message.kind == MessageWarning) warned_.push_back(message.text);
}

void RunSession::cancel() {
    cancelled_ = true;
    messages_.push_back({MessageNote, 0, {}, kCancelledText, {}});
    host_.report(messages_.back());
}

RunProgress::RunProgress(RunSession& run, std::int64_t total, std::string_view text) : run_(run) {
    run_.host().progressBegin(total, text);
}

// Ending in the destructor closes the progress on an early return too.
RunProgress::~RunProgress() { run_.host().progressEnd(); }

// After false the caller has to stop: a further call while the host still says cancelled would add
// a second note.
bool RunProgress::advance(std::int64_t steps) {
    run_.host().progressAdvance(steps);
    if (!run_.host().cancelled()) return true;
    run_.cancel();
    return false;
}
