#pragma once
// Requests from outside to stop (Ctrl+C, a termination signal), turned into a question a long run
// asks between steps, instead of the process dying with its work half done. One watch at a time:
// it takes the handlers over while it lives and gives them back when it goes.

enum InterruptKind {
    InterruptNone,
    InterruptInterrupt,  // Ctrl+C (SIGINT, CTRL_C_EVENT)
    InterruptTerminate,  // SIGTERM; Ctrl+Break or a closed console window on Windows
};

class InterruptWatch {
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The first request since the watch began, or InterruptNone.
    InterruptKind requested() const;
};

// The exit status a command-line program ends with after the request: 130 for an interrupt and
// 143 for a termination, as a shell reports a program that such a signal ended.
int interruptExitStatus(InterruptKind kind);
