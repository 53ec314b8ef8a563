// Process-wide fault injection for tests.
#include "platform/file_faults.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "file_fault_hooks.h"

namespace {

struct FaultState {
    bool armed = false;
    std::uint32_t stepsToPass = 0;
    std::size_t bytesBeforeFailure = 0;
    FileFaultKind kind = FileFaultDiskFull;
    FileStep firstFailed = FileStepNone;
    std::uint64_t steps = 0;
};

FaultState& state() {
    static FaultState s;
    return s;
}

}  // namespace

void armFileFault(std::uint32_t stepsToPass, std::size_t bytesBeforeFailure, FileFaultKind kind) {
    // Replacing the whole state also clears the step count and the first failed step, so
    // stepsToPass counts from this call.
    state() = FaultState{true, stepsToPass, bytesBeforeFailure, kind};
}

void disarmFileFaults() { state() = FaultState{}; }

std::uint64_t fileStepCount() { return state().steps; }

FileStep firstFailedFileStep() { return state().firstFailed; }

FileFaultVerdict checkFileFault(FileStep step, std::size_t byteCount) {
    FaultState& s = state();
    // Steps are counted while disarmed too, so a run without faults shows how many there are.
    ++s.steps;
    if (!s.armed) return {};
    const int error = s.kind == FileFaultError ? EIO : ENOSPC;
    // After the first failure all further steps fail, with no bytes stored, until the state is
    // reset.
    if (s.firstFailed != FileStepNone) return {true, 0, error};
    // The count already includes this step: with stepsToPass 2, the third step fails.
    if (s.steps <= s.stepsToPass) return {};
    s.firstFailed = step;
    // With bytesBeforeFailure 40, a write of 100 bytes stores 40; one of 10 stores all 10 and
    // still fails.
    const std::size_t allowed =
        step == FileStepWrite ? std::min(byteCount, s.bytesBeforeFailure) : 0;
    return {true, allowed, error};
}
