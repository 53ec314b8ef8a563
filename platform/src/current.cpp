/*
 * Passes the program's messages, beeps, help and progress to the installed backend, or to a batch
 * backend with default options when none is installed. PlatformScope swaps the backend for its
 * lifetime and then restores the previous one, so nested scopes must end in reverse order.
 */
#include "platform/batch.h"
#include "platform/platform.h"

namespace {

// The one backend the whole program talks to; the program is single-threaded.
Platform* installed = nullptr;

Platform& fallback() {
    static BatchPlatform batch{BatchOptions{}};
    return batch;
}

}  // namespace

Platform& currentPlatform() { return installed ? *installed : fallback(); }

PlatformScope::PlatformScope(Platform& platform) : previous_(installed) { installed = &platform; }

PlatformScope::~PlatformScope() { installed = previous_; }

MessageButton messageBox(WindowHandle owner, std::string_view text, std::string_view caption,
                         MessageIcon icon, MessageButtons buttons) {
    return currentPlatform().messageBox(
        MessageBoxRequest{owner, std::string(text), std::string(caption), icon, buttons});
}

void beep() { currentPlatform().beep(); }

void showHelp(std::string_view document) { currentPlatform().showHelp(document); }

// Holds on to the backend found here, so advance and end reach the one that saw the begin, even if
// another is installed meanwhile.
ProgressScope::ProgressScope(std::int64_t total, std::string_view text)
    : platform_(currentPlatform()) {
    platform_.progressBegin(total, text);
}

ProgressScope::~ProgressScope() { platform_.progressEnd(); }

void ProgressScope::advance(std::int64_t steps) { platform_.progressAdvance(steps); }
