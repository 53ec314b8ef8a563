/*
 * Turns a stop request into the exit status shells use, 128 plus the signal number: 130 for an
 * interrupt, 143 for a termination, and 0 for none.
 */
#include "platform/interrupt.h"

int interruptExitStatus(InterruptKind kind) {
    constexpr int kSignalled = 128;
    constexpr int kInterruptSignal = 2;
    constexpr int kTerminateSignal = 15;
    switch (kind) {
        case InterruptInterrupt:
            return kSignalled + kInterruptSignal;
        case InterruptTerminate:
            return kSignalled + kTerminateSignal;
        case InterruptNone:
            break;
    }
    return 0;
}
