#pragma once
// Fault injection for tests: makes the steps of replacing a file (profile files) fail like a full
// disk or a failing device, so that tests can check the old file stays whole. Process-wide; not
// for production use.
//
//   ScopedFileFault fault;         // disarmed; disarms again when it goes out of scope
//   fault.fail(2, 10);             // steps 1..2 pass, step 3 fails (a write stores 10 bytes)
//
// The steps are creating the temporary file, each write to it, setting its mode, closing it and
// renaming it over the target. Counting starts when a fault is armed. A failing write stores at
// most `bytesBeforeFailure` bytes first. The failure is a full disk (ENOSPC) or a plain device
// error (EIO); once fired, every later step fails as well (a full disk stays full).

#include <cstddef>
#include <cstdint>

enum FileFaultKind : int { FileFaultDiskFull, FileFaultError };
enum FileStep : int {
    FileStepNone,
    FileStepCreate,
    FileStepWrite,
    FileStepMode,
    FileStepClose,
    FileStepRename
};

void armFileFault(std::uint32_t stepsToPass, std::size_t bytesBeforeFailure = 0,
                  FileFaultKind kind = FileFaultDiskFull);
void disarmFileFaults();
// Steps attempted since the last arm or disarm: lets a test count the steps of a clean run, then
// fail each of them in turn.
std::uint64_t fileStepCount();
// The step the armed fault failed first, or FileStepNone.
FileStep firstFailedFileStep();

class ScopedFileFault {
  public:
    ScopedFileFault() { disarmFileFaults(); }
    ~ScopedFileFault() { disarmFileFaults(); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

    void fail(std::uint32_t stepsToPass, std::size_t bytesBeforeFailure = 0,
              FileFaultKind kind = FileFaultDiskFull) {
        armFileFault(stepsToPass, bytesBeforeFailure, kind);
    }
};
