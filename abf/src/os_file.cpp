// OsFile: buffering and the fault seam over the system's backend (os_backend.h).
#include "os_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "io_faults.h"

namespace {

// A longer path is cut to fit and a null one becomes empty, so the copy always ends in a
// terminator. I/O goes through the handle; the copy serves to identify the file to the fault
// checks.
void copyPath(char (&destination)[kMaxPath], const char* path) {
    std::size_t n = path != nullptr ? std::strlen(path) : 0;
    if (n > kMaxPath - 1) n = kMaxPath - 1;
    if (n > 0) std::memcpy(destination, path, n);
    destination[n] = '\0';
}

}  // namespace

OsFile::~OsFile() { close(); }

// The assignment closes this object first, so the members' initial values must already describe a
// closed file.
OsFile::OsFile(OsFile&& other) noexcept { *this = std::move(other); }

// Records not yet written move along with the handle, and the source is left as a closed file
// whose destructor has nothing to write or close.
OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        close();
        std::memcpy(osPath, other.osPath, sizeof osPath);
        handle = std::exchange(other.handle, kInvalidHandle);
        lastOsError = other.lastOsError;
        owned = std::exchange(other.owned, false);
        ahead = std::move(other.ahead);
        aheadAt = other.aheadAt;
        aheadSize = std::exchange(other.aheadSize, 0);
        sequentialEnd = std::exchange(other.sequentialEnd, -1);
        advisedSequential = std::exchange(other.advisedSequential, false);
        behind = std::move(other.behind);
        behindEnds = std::move(other.behindEnds);
        behindCapacity = std::exchange(other.behindCapacity, 0);
        behindAt = std::exchange(other.behindAt, -1);
        writeBackUnit = std::exchange(other.writeBackUnit, 0);
        writeBackFrom = std::exchange(other.writeBackFrom, 0);
        flusher = std::move(other.flusher);
        // A moved-from vector need not be empty. Anything left here would make the source try to
        // write it through an invalid handle.
        other.behind.clear();
        other.behindEnds.clear();
        other.osPath[0] = '\0';
    }
    return *this;
}

// A missing path is refused before close(), so the current file stays open. If the system refuses
// the open, the former file is already closed.
int OsFile::open(const char* path, bool forReading, std::uint32_t attributes) {
    if (path == nullptr || *path == '\0') {
        lastOsError = ENOENT;
        return 0;
    }
    close();
    OsHandle opened = kInvalidHandle;
    if (const std::uint32_t error =
            os().open(path, forReading, (attributes & OsAttrDeleteOnClose) != 0, opened)) {
        lastOsError = error;
        return 0;
    }
    handle = opened;
    owned = true;
    copyPath(osPath, path);
    return 1;
}

int OsFile::openTemporary(const char* prefix) {
    close();
    OsHandle opened = kInvalidHandle;
    std::string name;
    if (const std::uint32_t error = os().openTemporary(prefix, opened, name)) {
        lastOsError = error;
        return 0;
    }
    handle = opened;
    owned = true;
    copyPath(osPath, name.c_str());
    return 1;
}

// pathOut must have room for kMaxPath characters. The backend has already created the file, so a
// name that does not fit is removed again rather than cut, which would name another file.
int makeTempPath(const char* prefix, char* pathOut) {
    std::string name;
    if (os().makeTempPath(prefix, name) != 0) return 0;
    if (name.size() > kMaxPath - 1) {
        os().remove(name.c_str());
        return 0;
    }
    std::memcpy(pathOut, name.c_str(), name.size() + 1);
    return 1;
}

// Carries on after a failure so that the object always ends up closed; the result is 0 if any step
// failed, with the latest error in lastOsError.
int OsFile::close() {
    // Records appended and not yet written reach the file as far as they can.
    int result = flushAppends();
    // The background flush works on this handle, so it has to finish before the handle is closed,
    // and after the last records are written.
    if (!endWriteBack()) result = 0;
    behind.clear();
    behind.shrink_to_fit();
    behindEnds.clear();
    behindEnds.shrink_to_fit();
    behindCapacity = 0;
    behindAt = -1;
    writeBackUnit = 0;
    writeBackFrom = 0;
    ahead.reset();
    aheadSize = 0;
    sequentialEnd = -1;
    advisedSequential = false;
    // A borrowed handle stays open for its owner.
    if (handle != kInvalidHandle && owned) {
        if (const std::uint32_t error = os().close(handle)) {
            lastOsError = error;
            result = 0;
        }
    }
    handle = kInvalidHandle;
    owned = false;
    osPath[0] = '\0';
    return result;
}

// The handle is borrowed, so its owner must keep it open for as long as this object uses it.
void OsFile::attach(OsHandle borrowedHandle) {
    close();
    handle = borrowedHandle;
    owned = false;
}

// Only the handle and the name are shared. Records the owner has gathered but not written cannot
// be seen through this object.
void OsFile::attach(const OsFile& owner) {
    attach(owner.handle);
    std::memcpy(osPath, owner.osPath, sizeof osPath);
}

// The handle itself stays open, even an owned one, which close() would have closed.
void OsFile::detach() {
    handle = kInvalidHandle;
    owned = false;
    osPath[0] = '\0';
}

namespace {

// A write through the fault seam: a failing verdict lets only its bytes through, then fails
// with the verdict's error.
template <typename Call>
std::size_t writeAll(Call call, const char* path, std::size_t byteCount, std::uint32_t& error,
                     bool checked = true) {
    // When a verdict fails 100 bytes and allows 40, 40 are really written and the verdict's error
    // is returned; a system error in those 40 takes precedence. Callers that have already asked
    // for verdicts pass checked as false, so that no write is counted twice.
    WriteVerdict verdict = checked ? checkWriteFault(path, byteCount) : WriteVerdict{};
    std::size_t done = 0;
    error = call(verdict.fail ? verdict.bytesAllowed : byteCount, done);
    if (error == 0 && verdict.fail) error = static_cast<std::uint32_t>(verdict.error);
    return done;
}

}  // namespace

namespace {

// Records how a read ended: an OS error, or a short read as end of file.
int finishRead(OsFile& file, std::uint32_t error, std::size_t done, std::size_t byteCount,
               std::size_t* bytesRead) {
    // Set on failure too, so that a caller can use the part that did arrive.
    if (bytesRead != nullptr) *bytesRead = done;
    if (error != 0) {
        file.lastOsError = error;
        return 0;
    }
    if (done < byteCount) {
        file.lastOsError = kOsErrorEndOfFile;
        return 0;
    }
    return 1;
}

}  // namespace

int OsFile::read(void* buffer, std::size_t byteCount, std::size_t* bytesRead) {
    // Gathered records belong to the file as the caller sees it, so they must be written before
    // anything reads, moves or measures it. The methods below start with the same step.
    if (!flushAppends()) return 0;
    std::uint32_t error = 0;
    std::size_t done = 0;
    const ReadVerdict fault = checkReadFault(osPath);
    if (fault.error > 0) {
        error = static_cast<std::uint32_t>(fault.error);
    } else {
        // A fault without an error code stands for a short read: of 100 bytes only 50 are
        // requested, and finishRead reports the end of the file.
        error = os().read(handle, buffer, fault.fail() ? byteCount / 2 : byteCount, done);
    }
    return finishRead(*this, error, done, byteCount, bytesRead);
}

int OsFile::readAt(std::int64_t position, void* buffer, std::size_t byteCount,
                   std::size_t* bytesRead) {
    if (!flushAppends()) return 0;
    std::uint32_t error = 0;
    std::size_t done = 0;
    if (position < 0) {
        error = EINVAL;
    } else if (const ReadVerdict fault = checkReadFault(osPath); fault.error > 0) {
        error = static_cast<std::uint32_t>(fault.error);
    } else {
        error =
            os().readAt(handle, position, buffer, fault.fail() ? byteCount / 2 : byteCount, done);
    }
    return finishRead(*this, error, done, byteCount, bytesRead);
}

int OsFile::write(const void* buffer, std::size_t byteCount, std::size_t* bytesWritten) {
    if (!flushAppends()) return 0;
    // The write may change bytes held in the read-ahead window and may move the end of the file.
    // The window is therefore dropped, and -1 makes the next append look up the end again.
    aheadSize = 0;
    behindAt = -1;
    std::uint32_t error = 0;
    std::size_t done = writeAll(
        [&](std::size_t n, std::size_t& put) { return os().write(handle, buffer, n, put); }, osPath,
        byteCount, error);
    if (bytesWritten != nullptr) *bytesWritten = done;
    if (error != 0) {
        lastOsError = error;
        return 0;
    }
    return 1;
}

int OsFile::writeAt(std::int64_t position, const void* buffer, std::size_t byteCount,
                    std::size_t* bytesWritten) {
    if (!flushAppends()) return 0;
    aheadSize = 0;
    behindAt = -1;
    std::uint32_t error = 0;
    std::size_t done = 0;
    // A negative position is refused before the fault check, so it uses up no verdict.
    if (position < 0) {
        error = EINVAL;
    } else {
        done = writeAll(
            [&](std::size_t n, std::size_t& put) {
                return os().writeAt(handle, position, buffer, n, put);
            },
            osPath, byteCount, error);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    if (error != 0) {
        lastOsError = error;
        return 0;
    }
    return 1;
}

int OsFile::seek(std::int64_t offset, int origin, std::int64_t* newPosition) {
    // Without this, a seek from the end would miss the records still in memory.
    if (!flushAppends()) return 0;
    std::int64_t result = 0;
    if (const std::uint32_t error = os().seek(handle, offset, origin, result)) {
        lastOsError = error;
        return 0;
    }
    if (newPosition != nullptr) *newPosition = result;
    return 1;
}

int OsFile::position(std::int64_t* positionOut) { return seek(0, OsSeekCurrent, positionOut); }

// Returns 0 on failure as well, with the reason in lastOsError.
std::int64_t OsFile::fileSize() {
    if (!flushAppends()) return 0;
    std::int64_t size = 0;
    if (const std::uint32_t error = os().size(handle, size)) {
        lastOsError = error;
        return 0;
    }
    return size;
}

// Cuts at the current file position, so callers seek first. Asking for the position also writes
// the pending records.
int OsFile::truncate() {
    std::int64_t here = 0;
    if (!position(&here)) return 0;
    aheadSize = 0;
    behindAt = -1;
    if (const std::uint32_t error = os().truncate(handle, here)) {
        lastOsError = error;
        return 0;
    }
    return 1;
}

namespace {

// Kept in the processor's cache with a source's and an output's buffers beside it: windows of
// a megabyte made reads dearer. Under a hypervisor a system call costs microseconds, so pieces of
// 50 KB read on their own cost more than copying them once more from a window.
constexpr std::size_t kReadAheadBytes = std::size_t{256} << 10;
// Larger reads go straight to the caller: a system call costs less than copying them twice.
constexpr std::size_t kDirectReadBytes = std::size_t{128} << 10;
// Records of this size or more are written directly, even if the write-behind buffer could hold
// them.
constexpr std::size_t kDirectAppendBytes = std::size_t{128} << 10;

}  // namespace

// Serves a read from the window, directly from the file, or by refilling the window, which happens
// only for smaller reads that continue the previous one. With 50 KB reads from the start of a
// freshly opened file, the first goes direct, the second loads 256 KB, the next four are copied
// from memory and the seventh refills.
int OsFile::readAhead(std::int64_t position, void* buffer, std::size_t byteCount) {
    if (!flushAppends()) return 0;
    if (position < 0) return finishRead(*this, EINVAL, 0, byteCount, nullptr);
    auto* out = static_cast<unsigned char*>(buffer);
    // Checked before the window is consulted, so that a fault also strikes a read that memory
    // could have served.
    if (const ReadVerdict fault = checkReadFault(osPath); fault.fail()) {
        if (fault.error > 0) return finishRead(*this, fault.error, 0, byteCount, nullptr);
        std::size_t done = 0;
        const std::uint32_t error = os().readAt(handle, position, out, byteCount / 2, done);
        return finishRead(*this, error, done, byteCount, nullptr);
    }
    const bool sequential = position == sequentialEnd;
    // Set before the outcome is known; the next read counts as sequential if it starts exactly
    // here.
    sequentialEnd = position + static_cast<std::int64_t>(byteCount);
    if (sequential && !advisedSequential) {
        // The system's own read-ahead grows for a file read front to back. Only a hint.
        os().adviseSequential(handle);
        advisedSequential = true;
    }
    // The first test keeps the difference from going negative before it is made unsigned. A window
    // size of 0 marks an empty window.
    if (position >= aheadAt &&
        static_cast<std::uint64_t>(position - aheadAt) + byteCount <= aheadSize) {
        if (byteCount > 0) std::memcpy(out, ahead.get() + (position - aheadAt), byteCount);
        return 1;
    }
    if (!sequential || byteCount >= kDirectReadBytes) {
        std::size_t done = 0;
        const std::uint32_t error = os().readAt(handle, position, out, byteCount, done);
        return finishRead(*this, error, done, byteCount, nullptr);
    }
    if (!ahead) {
        ahead.reset(new (std::nothrow) unsigned char[kReadAheadBytes]);
        if (!ahead) {
            // Without memory for a window, this makes the next read count as not sequential, so it
            // goes straight to the file.
            sequentialEnd = -1;
            return readAt(position, buffer, byteCount);
        }
    }
    // The buffer is about to be overwritten, so the old window must not count as valid if the read
    // fails.
    aheadSize = 0;
    std::size_t done = 0;
    std::uint32_t error = os().readAt(handle, position, ahead.get(), kReadAheadBytes, done);
    // An error past the bytes asked for is not this read's concern; the window stops before it.
    if (done >= byteCount) error = 0;
    aheadAt = position;
    aheadSize = error == 0 ? done : 0;
    // Near the end of the file fewer bytes may arrive than were asked for: with 30 KB left of 50
    // KB, 30 are copied and the call reports the end of the file.
    std::size_t copied = std::min(done, byteCount);
    if (copied > 0) std::memcpy(out, ahead.get(), copied);
    return finishRead(*this, error, copied, byteCount, nullptr);
}

// Pending records are written under the old capacity first. A capacity of 0 turns gathering off,
// because every nonempty record is then larger than the buffer.
int OsFile::setWriteBehind(std::size_t capacity) {
    if (!flushAppends()) return 0;
    behindCapacity = capacity;
    if (capacity == 0) {
        behind.clear();
        behind.shrink_to_fit();
        behindEnds.clear();
        behindEnds.shrink_to_fit();
    }
    return 1;
}

// Adds one record at the end of the file, whole or not at all, and reports where it starts.
// behindAt is the file offset at which the gathered records will begin, or -1 when it is not
// known.
int OsFile::appendUnit(const void* buffer, std::size_t byteCount, std::int64_t* start) {
    // The end is looked up once and then tracked here, which saves a system call per record.
    if (behindAt < 0) {
        std::int64_t end = 0;
        if (const std::uint32_t error = os().seek(handle, 0, OsSeekEnd, end)) {
            lastOsError = error;
            return 0;
        }
        behindAt = end;
    }
    aheadSize = 0;
    // With a capacity of 64 KB and 60 KB pending, a record of 10 KB causes a flush and is then
    // gathered, while one of 70 KB is written directly.
    const bool direct = byteCount > behindCapacity || byteCount >= kDirectAppendBytes;
    const bool fits = !direct && behind.size() + byteCount <= behindCapacity;
    // Pending records go first, also before a record written directly.
    if (!fits && !flushAppends()) return 0;
    // Computed after the flush, which may have moved behindAt and emptied the buffer. With
    // behindAt at 1000 and 300 bytes pending, the record starts at 1300.
    const std::int64_t at = behindAt + static_cast<std::int64_t>(behind.size());
    if (start != nullptr) *start = at;
    if (byteCount == 0) return 1;
    if (direct) {
        // Too large to be worth gathering: written at once, and cut back when it fails.
        std::uint32_t error = 0;
        const std::size_t written =
            writeAll([&](std::size_t n,
                         std::size_t& put) { return os().writeAt(handle, at, buffer, n, put); },
                     osPath, byteCount, error);
        if (error != 0) {
            lastOsError = error;
            // Removes the partial record. behindAt has not moved, so the next append starts at the
            // same offset.
            if (written > 0) os().truncate(handle, at);
            return 0;
        }
        behindAt = at + static_cast<std::int64_t>(byteCount);
        appendedUpTo(behindAt);
        return 1;
    }
    try {
        behind.insert(behind.end(), static_cast<const unsigned char*>(buffer),
                      static_cast<const unsigned char*>(buffer) + byteCount);
        // Ends are offsets within the buffer and let flushAppends tell whole records from partial
        // ones.
        behindEnds.push_back(behind.size());
    } catch (const std::bad_alloc&) {
        // If only the list of ends ran out of memory, the bytes are already in the buffer.
        // Shrinking to the former size removes them and needs no memory.
        behind.resize(at - behindAt);
        lastOsError = ENOMEM;
        return 0;
    }
    return 1;
}

// Writes all gathered records in one call. On failure the records not wholly written stay in
// memory, so a later call can try them again.
int OsFile::flushAppends() {
    if (behind.empty()) return 1;
    // One fault verdict per record, as if each were written by itself.
    std::size_t limit = behind.size();
    std::uint32_t failure = 0;
    std::size_t begin = 0;
    // Takes the verdicts up front to find how far the joint write may go. With records ending at
    // 100, 250 and 400, a fault on the second that allows 30 bytes sets the limit to 130.
    for (std::size_t end : behindEnds) {
        WriteVerdict verdict = checkWriteFault(osPath, end - begin);
        if (verdict.fail) {
            limit = begin + verdict.bytesAllowed;
            failure = static_cast<std::uint32_t>(verdict.error);
            break;
        }
        begin = end;
    }
    std::uint32_t error = 0;
    const std::int64_t at = behindAt;
    const std::size_t written =
        writeAll([&](std::size_t n,
                     std::size_t& put) { return os().writeAt(handle, at, behind.data(), n, put); },
                 osPath, limit, error, false);
    // An error from the system itself takes precedence over the planned fault.
    if (error == 0) error = failure;
    if (error == 0) {
        behindAt = at + static_cast<std::int64_t>(written);
        behind.clear();
        behindEnds.clear();
        appendedUpTo(behindAt);
        return 1;
    }
    // Whole records stay in the file; a partial one is cut off and waits with the rest.
    std::size_t kept = 0;
    std::size_t whole = 0;
    while (whole < behindEnds.size() && behindEnds[whole] <= written) kept = behindEnds[whole++];
    // Continuing the example, 130 bytes written keep one whole record, so the file is cut back to
    // 100 bytes past the old start and 300 bytes remain in memory.
    if (written > kept) os().truncate(handle, at + static_cast<std::int64_t>(kept));
    behind.erase(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(kept));
    behindEnds.erase(behindEnds.begin(), behindEnds.begin() + static_cast<std::ptrdiff_t>(whole));
    // The remaining ends are moved to the shortened buffer: 250 and 400 become 150 and 300.
    for (std::size_t& end : behindEnds) end -= kept;
    behindAt = at + static_cast<std::int64_t>(kept);
    lastOsError = error;
    return 0;
}

// Any earlier background flush is finished first. A unit of 0 turns write-back off, and a positive
// one starts a flusher only if a file is open.
void OsFile::setWriteBack(std::size_t unit) {
    endWriteBack();
    writeBackUnit = unit;
    writeBackFrom = 0;
    if (unit > 0 && handle != kInvalidHandle)
        flusher = std::make_unique<BackgroundFlush>(os(), handle);
}

// Collects the result of the background flush, whose errors would otherwise go unnoticed. Having
// no flusher counts as success.
int OsFile::endWriteBack() {
    if (!flusher) return 1;
    const std::uint32_t error = flusher->finish();
    flusher.reset();
    if (error == 0) return 1;
    lastOsError = error;
    return 0;
}

// Hands finished data to the disk in pieces of at least one unit. With a unit of 1000, an end at
// 600 does nothing, while one at 1200 hands over 0 to 1200 and counting goes on from there.
void OsFile::appendedUpTo(std::int64_t end) {
    if (writeBackUnit == 0) return;
    // Cut back: the bytes already handed over stay handed over, later ones count from here.
    if (end < writeBackFrom) writeBackFrom = end;
    if (end - writeBackFrom < static_cast<std::int64_t>(writeBackUnit)) return;
    os().startWriteBack(handle, writeBackFrom, end - writeBackFrom);
    writeBackFrom = end;
    if (flusher) flusher->request();
}

// Takes back appended data from the offset end onward, in memory alone if the cut falls within the
// gathered records.
int OsFile::cutAppendsBack(std::int64_t end) {
    aheadSize = 0;
    if (behindAt >= 0 && end >= behindAt) {
        auto keep = static_cast<std::size_t>(end - behindAt);
        if (keep <= behind.size()) {
            // With behindAt at 1000 and records ending at 300 and 500, a cut at 1300 keeps 300
            // bytes and drops the second record.
            behind.resize(keep);
            while (!behindEnds.empty() && behindEnds.back() > keep) behindEnds.pop_back();
            return 1;
        }
    }
    // The buffer must be emptied before the seek, which would otherwise write the very records
    // being discarded.
    behind.clear();
    behindEnds.clear();
    behindAt = -1;
    if (!seek(end, OsSeekBegin)) return 0;
    return truncate();
}

namespace {

// The read and write path of a copy: pieces as large as the read-ahead window.
constexpr std::size_t kCopyPieceBytes = kReadAheadBytes;

}  // namespace

// Returns the number of bytes copied, and failure tells which side stopped it, true meaning the
// source. It works on the handles directly, so records either file still gathers are not part of
// the copy.
std::size_t OsFile::copyFrom(OsFile& source, std::int64_t from, std::int64_t to,
                             std::size_t byteCount, CopyFailure& failure) {
    failure = CopyFailure{};
    aheadSize = 0;
    std::size_t done = 0;
    if (from < 0 || to < 0) {
        // If both offsets are negative, the source is blamed.
        failure = {from < 0, EINVAL};
        return 0;
    }
    // Refused (copyRefused), failed, or the source ended: either way the read and write path
    // below finishes the copy or says which side it cannot get past.
    if (!fileCopyRefused()) os().copyRange(source.handle, from, handle, to, byteCount, done);
    if (done == byteCount) return done;

    std::vector<unsigned char> piece;
    try {
        // No larger than what remains, so a small copy does not allocate a whole window.
        piece.resize(std::min(byteCount - done, kCopyPieceBytes));
    } catch (const std::bad_alloc&) {
        failure = {false, ENOMEM};
        return done;
    }
    while (done < byteCount) {
        const std::size_t want = std::min(byteCount - done, piece.size());
        std::size_t got = 0;
        const std::uint32_t error = os().readAt(
            source.handle, from + static_cast<std::int64_t>(done), piece.data(), want, got);
        // Bytes that arrived before a read error or the end of the source are still written, so
        // the copy gets as far as it can.
        if (got > 0) {
            std::size_t put = 0;
            const std::uint32_t writeError =
                os().writeAt(handle, to + static_cast<std::int64_t>(done), piece.data(), got, put);
            // Counts a partial write as well, so that the result matches what reached the target.
            done += put;
            if (writeError != 0) {
                failure = {false, writeError};
                return done;
            }
        }
        if (got < want) {
            // A short read without an error means that the source ended before byteCount was
            // reached.
            failure = {true, error != 0 ? error : kOsErrorEndOfFile};
            return done;
        }
    }
    return done;
}
