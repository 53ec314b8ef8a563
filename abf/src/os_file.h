#pragma once
// OsFile: the library's only way to the disk. A thin object over a handle of the system's
// backend (os_backend.h: POSIX descriptors, Windows handles).
//
// Every operation returns 1 on success and 0 on failure, recording the failure in `lastOsError`:
// the system's error, except that a system out of handles is recorded as kOsErrorNoHandles and a
// short read as kOsErrorEndOfFile. Positions and sizes are 64-bit.
//
// An OsFile owns its handle (open, openTemporary) or borrows another's (attach); a borrowed
// handle is given back with detach and never closed by the borrower. Borrowers share the
// owner's file position.
//
// Writes and reads can be made to fail for tests through "abf/io_faults.h".
//
// Two optional buffers cut the system calls of long runs of small sweeps:
// - readAhead: sequential reads are served from a window read in one piece.
// - appendUnit: whole records appended at the end are gathered and written together at the next
//   flushAppends (called by every other operation first, and by close). Every record counts as
//   one write for the fault seam, as if written on its own, and a failed flush keeps the records
//   that reached the file whole, cuts back any partial one and keeps the rest pending, so the file
//   plus the pending records always hold every record appended. Records of 128 KiB and more are
//   written at once, after the pending ones: gathering them would only add a copy.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "abf/io_faults.h"
#include "background_flush.h"
#include "os_backend.h"

constexpr std::size_t kMaxPath = 260;  // path buffers, terminator included

enum OsAttributes : std::uint32_t {
    OsAttrNormal = 0,
    OsAttrDeleteOnClose = 1,  // removed from the directory at once; gone when closed
};

enum OsSeekOrigin : int {
    OsSeekBegin = 0,
    OsSeekCurrent = 1,
    OsSeekEnd = 2,
};

// Why OsFile::copyFrom stopped short: the system's error (ENOMEM when no buffer could be had), or
// kOsErrorEndOfFile when the source ended; on the source's side or on this file's.
struct CopyFailure {
    bool sourceSide = false;
    std::uint32_t error = 0;
};

struct OsFile {
    char osPath[kMaxPath] = {};
    OsHandle handle = kInvalidHandle;
    std::uint32_t lastOsError = 0;
    bool owned = false;

    // Read-ahead window: bytes aheadAt .. aheadAt + aheadSize of the file. Not zeroed when made,
    // so that a small file touches only the pages it fills.
    std::unique_ptr<unsigned char[]> ahead;
    std::int64_t aheadAt = 0;
    std::size_t aheadSize = 0;
    std::int64_t sequentialEnd = -1;  // where the last readAhead ended
    bool advisedSequential = false;   // the system was told of the sequential reading
    // Write-behind: records waiting to go to byte behindAt (-1: the end is not known).
    std::vector<unsigned char> behind;
    std::vector<std::size_t> behindEnds;  // end of each pending record within `behind`
    std::size_t behindCapacity = 0;       // 0: appendUnit writes at once
    std::int64_t behindAt = -1;
    // Write-back: appended bytes before writeBackFrom were handed to the system to write.
    std::size_t writeBackUnit = 0;  // 0: off
    std::int64_t writeBackFrom = 0;
    std::unique_ptr<BackgroundFlush> flusher;  // with write-back, where the backend allows

    OsFile() = default;
    ~OsFile();
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;

    bool isOpen() const { return handle != kInvalidHandle; }

    // forReading: read-only, the file must exist and be a regular file. Otherwise read/write,
    // created or emptied. OsAttrDeleteOnClose unlinks the name right after opening.
    int open(const char* path, bool forReading, std::uint32_t attributes = OsAttrNormal);
    // A fresh private file in the temporary directory ($TMPDIR, else /tmp; on Windows the
    // system's), opened read/write, that leaves nothing behind, even after a crash: unnamed from
    // the start where the system allows, else named with `prefix` and unlinked at once (POSIX), or
    // deleted by the system when closed (Windows). osPath holds the directory and the prefix (and
    // the unique part when it had a name).
    int openTemporary(const char* prefix);
    int close();
    void attach(OsHandle borrowedHandle);
    void attach(const OsFile& owner);  // also copies the owner's path
    void detach();

    // Short reads fail with kOsErrorEndOfFile; the count read is reported either way.
    int read(void* buffer, std::size_t byteCount, std::size_t* bytesRead = nullptr);
    int write(const void* buffer, std::size_t byteCount, std::size_t* bytesWritten = nullptr);
    // At an absolute position, leaving the file position alone.
    int readAt(std::int64_t position, void* buffer, std::size_t byteCount,
               std::size_t* bytesRead = nullptr);
    int writeAt(std::int64_t position, const void* buffer, std::size_t byteCount,
                std::size_t* bytesWritten = nullptr);
    int seek(std::int64_t offset, int origin, std::int64_t* newPosition = nullptr);
    int position(std::int64_t* positionOut);
    std::int64_t fileSize();  // 0 on failure
    int truncate();           // the current position becomes the end of the file

    // Like readAt; a read that continues the previous one is served from a window read ahead.
    // Faults are checked once per call, as for readAt.
    int readAhead(std::int64_t position, void* buffer, std::size_t byteCount);
    // Gathers appended records up to `capacity` bytes before writing them (0: off, after a flush).
    int setWriteBehind(std::size_t capacity);
    // Appends one record at the end of the file, whole or not at all; `start` receives where it
    // begins. Unbuffered, a failed write is cut back at once. Records are written at their
    // offset: the file position is left to the operations that use it.
    int appendUnit(const void* buffer, std::size_t byteCount, std::int64_t* start);
    // Writes the pending records (see above). 0 with lastOsError on failure.
    int flushAppends();
    // Ends the file at `end`, which lies at or after the start of the last flush: pending records
    // beyond it are dropped, written ones cut off.
    int cutAppendsBack(std::int64_t end);
    std::size_t pendingBytes() const { return behind.size(); }
    // Asks the system to start writing the appended bytes to the disk each time `unit` more of
    // them are in the file, and flushes them on a thread of their own (BackgroundFlush), so that
    // a final flush waits only for the tail. 0: off.
    void setWriteBack(std::size_t unit);
    // The appended bytes now end at `end`: starts writing them back once a unit has gathered.
    void appendedUpTo(std::int64_t end);
    // Stops the flushes of setWriteBack. 0 with lastOsError when one of them failed: bytes written
    // may then not be on the disk, whatever a later flush says. Also done by close.
    int endWriteBack();

    // Copies byteCount bytes of `source` from `from` to `to` in this file without passing them
    // through user memory where the system can (osCopyRange); where it refuses, or a copy
    // fails, the rest is read and written here, which also tells which side failed. Returns the
    // bytes copied; short of byteCount, `failure` says why. Pending records are not flushed and
    // neither position moves. Faults are not checked here: the caller checks each record it copies.
    std::size_t copyFrom(OsFile& source, std::int64_t from, std::int64_t to, std::size_t byteCount,
                         CopyFailure& failure);
};

// Creates a new, empty, private file in the temporary directory whose name begins with `prefix`
// and reports its full name (at most kMaxPath - 1 characters). Prefer OsFile::openTemporary,
// which never leaves the file behind.
int makeTempPath(const char* prefix, char* pathOut);
