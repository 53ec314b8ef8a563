// Process-wide fault injection for tests.
#include "io_faults.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "abf/io_faults.h"

namespace {

// The counters cover only calls whose path matches the filter. Write and read faults are armed
// separately and do not affect each other.
struct FaultState {
    bool writeArmed = false;
    std::uint32_t writesToPass = 0;
    std::size_t bytesBeforeFailure = 0;
    bool sticky = true;
    bool writeFired = false;
    std::string writePath;
    std::uint64_t writes = 0;
    WriteFaultKind writeKind = WriteFaultDiskFull;

    bool readArmed = false;
    std::uint32_t readsToPass = 0;
    std::string readPath;
    std::uint64_t reads = 0;
    ReadFaultKind readKind = ReadFaultError;

    bool copyRefused = false;
};

FaultState& state() {
    static FaultState s;
    return s;
}

// An empty part matches every path, even a null one; otherwise a null path never matches.
bool matches(const std::string& part, const char* path) {
    return part.empty() || (path != nullptr && std::string(path).find(part) != std::string::npos);
}

}  // namespace

// Restarts the write count, so writesToPass is counted from this call. The read side is left
// alone.
void armWriteFault(std::uint32_t writesToPass, std::size_t bytesBeforeFailure, bool sticky,
                   const std::string& pathPart, WriteFaultKind kind) {
    FaultState& s = state();
    s.writeArmed = true;
    s.writeKind = kind;
    s.writesToPass = writesToPass;
    s.bytesBeforeFailure = bytesBeforeFailure;
    s.sticky = sticky;
    s.writeFired = false;
    s.writePath = pathPart;
    s.writes = 0;
}

void armReadFault(std::uint32_t readsToPass, const std::string& pathPart, ReadFaultKind kind) {
    FaultState& s = state();
    s.readArmed = true;
    s.readKind = kind;
    s.readsToPass = readsToPass;
    s.readPath = pathPart;
    s.reads = 0;
}

// Resets everything, including both counts, the path filters and the refusal of file copies.
void disarmIoFaults() { state() = FaultState{}; }

void refuseFileCopy(bool refused) { state().copyRefused = refused; }

bool fileCopyRefused() { return state().copyRefused; }

std::uint64_t ioWriteCount() { return state().writes; }
std::uint64_t ioReadCount() { return state().reads; }

// With writesToPass 2, the first two matching writes pass and the third fails. Matching writes are
// counted even when no fault is armed.
WriteVerdict checkWriteFault(const char* path, std::size_t byteCount) {
    FaultState& s = state();
    if (!matches(s.writePath, path)) return {};
    ++s.writes;
    if (!s.writeArmed) return {};
    const int error = s.writeKind == WriteFaultError ? EIO : ENOSPC;
    // After the first failure a sticky fault refuses every matching write with 0 bytes let
    // through; otherwise writes succeed again.
    if (s.writeFired) return s.sticky ? WriteVerdict{true, 0, error} : WriteVerdict{};
    if (s.writes <= s.writesToPass) return {};
    s.writeFired = true;
    // The failing write may still let some bytes through, but no more than it was asked to write.
    return {true, byteCount < s.bytesBeforeFailure ? byteCount : s.bytesBeforeFailure, error};
}

ReadVerdict checkReadFault(const char* path) {
    FaultState& s = state();
    if (!matches(s.readPath, path)) return {};
    ++s.reads;
    // There is no sticky choice for reads: once the allowed ones are used up, each matching read
    // fails until the fault is armed anew or disarmed.
    if (!s.readArmed || s.reads <= s.readsToPass) return {};
    return {s.readKind == ReadFaultShort ? kShortRead : EIO};
}
