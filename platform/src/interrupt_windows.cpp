#ifdef _WIN32
#include <windows.h>

#include <atomic>

#include "platform/interrupt.h"

namespace {

// The console calls the handler on a thread of its own.
std::atomic<int> gRequest{InterruptNone};

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int kind = event == CTRL_C_EVENT ? InterruptInterrupt : InterruptTerminate;
    int none = InterruptNone;
    gRequest.compare_exchange_strong(none, kind);
    // Ctrl+C and Ctrl+Break are handled here: the run stops at its next step. For a closed
    // window or a logoff the system ends the process once the handler returns, so it waits a
    // little for the run to clean up.
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    Sleep(2000);
    return TRUE;
}

}  // namespace

InterruptWatch::InterruptWatch() {
    gRequest = InterruptNone;
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

InterruptWatch::~InterruptWatch() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

InterruptKind InterruptWatch::requested() const {
    return static_cast<InterruptKind>(gRequest.load());
}
#endif
