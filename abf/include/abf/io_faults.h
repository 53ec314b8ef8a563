#pragma once
// Fault injection for tests: makes the library's file writes and reads fail like a full disk or a
// failing device, so that undo and restore paths can be exercised. Process-wide; every OsFile
// (data files and temporary stores alike) goes through it. Not for production use.
//
//   ScopedIoFault fault;                     // disarmed; disarms again when it goes out of scope
//   fault.failWrite(3, 100);                 // writes 1..3 pass, write 4 stores 100 bytes, fails
//   ... run the operation, expect 1015 ...
//
// Counting starts when a fault is armed. A failing write stores at most `bytesBeforeFailure`
// bytes and reports ENOSPC; with `sticky` every later write fails at once as well (a full disk
// stays full). `pathPart`, when not empty, limits the fault to files whose path contains it
// (temporary stores carry their prefix in the path, e.g. "synch"); other files are not counted.
// A write fault reports a full disk (ENOSPC) or a plain device error (EIO); a read fault an
// error (EIO) or a short read that stops half way, as at an unexpected end of the file.
//
// A whole small file ("abf/whole_file.h") counts each step of its replacement as a write:
// making the new file (of no bytes), writing its bytes, giving it the old file's permissions
// (when there is an old file), flushing it and renaming it over the old one (of no bytes each).
//
// Sweeps copied from file to file count as one read of the source and one write of the output
// each, like a sweep read and then appended, and fail the same way. refuseFileCopy makes the
// system's file-to-file copy unavailable, so that the read and write path taken then is tested.

#include <cstddef>
#include <cstdint>
#include <string>

enum WriteFaultKind : int { WriteFaultDiskFull, WriteFaultError };
enum ReadFaultKind : int { ReadFaultError, ReadFaultShort };

void armWriteFault(std::uint32_t writesToPass, std::size_t bytesBeforeFailure, bool sticky = true,
                   const std::string& pathPart = {}, WriteFaultKind kind = WriteFaultDiskFull);
// Reads 1..readsToPass pass; the next read fails, and so does every later one.
void armReadFault(std::uint32_t readsToPass, const std::string& pathPart = {},
                  ReadFaultKind kind = ReadFaultError);
// Also ends refuseFileCopy.
void disarmIoFaults();
void refuseFileCopy(bool refused);
// Writes and reads attempted (matching pathPart) since the last arm or disarm: lets a test first
// count the writes of a run, then fail each of them in turn.
std::uint64_t ioWriteCount();
std::uint64_t ioReadCount();

class ScopedIoFault {
  public:
    ScopedIoFault() { disarmIoFaults(); }
    ~ScopedIoFault() { disarmIoFaults(); }
    ScopedIoFault(const ScopedIoFault&) = delete;
    ScopedIoFault& operator=(const ScopedIoFault&) = delete;

    void failWrite(std::uint32_t writesToPass, std::size_t bytesBeforeFailure = 0,
                   bool sticky = true, const std::string& pathPart = {},
                   WriteFaultKind kind = WriteFaultDiskFull) {
        armWriteFault(writesToPass, bytesBeforeFailure, sticky, pathPart, kind);
    }
    void failRead(std::uint32_t readsToPass, const std::string& pathPart = {},
                  ReadFaultKind kind = ReadFaultError) {
        armReadFault(readsToPass, pathPart, kind);
    }
};
