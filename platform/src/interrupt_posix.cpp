#ifndef _WIN32
#include <signal.h>

#include "platform/interrupt.h"

namespace {

// A signal handler can reach nothing but a flag of static storage.
volatile sig_atomic_t gRequest = InterruptNone;

void onSignal(int signal) {
    if (gRequest == InterruptNone)
        gRequest = signal == SIGINT ? InterruptInterrupt : InterruptTerminate;
}

struct SavedHandlers {
    struct sigaction interrupt {};
    struct sigaction terminate {};
};
SavedHandlers gSaved;

}  // namespace

InterruptWatch::InterruptWatch() {
    gRequest = InterruptNone;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &gSaved.interrupt);
    sigaction(SIGTERM, &action, &gSaved.terminate);
    // A parent may have blocked them; a request already waiting arrives now.
    sigset_t both;
    sigemptyset(&both);
    sigaddset(&both, SIGINT);
    sigaddset(&both, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &both, nullptr);
}

InterruptWatch::~InterruptWatch() {
    sigaction(SIGINT, &gSaved.interrupt, nullptr);
    sigaction(SIGTERM, &gSaved.terminate, nullptr);
}

InterruptKind InterruptWatch::requested() const { return static_cast<InterruptKind>(gRequest); }
#endif
