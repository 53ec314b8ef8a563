// The file layer's memory backend, and the switch between it and the system's.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "abf/memory_files.h"
#include "os_backend.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Beyond this a file is full, as a disk would be: a corrupt header may ask for any size.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;

// One opening of a file. Slots, names and other openings share the bytes through `file`, so a file
// that loses its name lives on until its last handle closes. Each opening keeps its own position.
struct Handle {
    std::shared_ptr<Bytes> file;  // null: a free slot
    std::int64_t position = 0;
    bool writable = false;
};

// All memory files and test settings, shared by every MemoryFiles object. `mutex` guards
// everything but the lock-free read of `scopes`. It is not recursive: helpers that take a
// MemoryState& expect it held, while the mem... functions lock it themselves and so must not be
// called with it held.
struct MemoryState {
    std::mutex mutex;
    std::atomic<int> scopes = 0;  // read without the lock on every call of the file layer
    // std::less<> lets a string_view be looked up without building a string.
    std::map<std::string, std::shared_ptr<Bytes>, std::less<>> names;
    std::vector<Handle> handles;
    std::uint64_t unique = 0;
    MemoryFiles::Calls calls;
    std::vector<MemoryFiles::Range> writeBacks;
    std::uint32_t flushFailures = 0;
    int flushError = 0;
    std::size_t fileBytes = kMaxFileBytes;  // no file grows beyond
};

// Never destroyed: files the file table still holds at exit are closed after other statics go.
MemoryState& state() {
    static MemoryState& s = *new MemoryState;
    return s;
}

// Slot i is handle -2 - i: below kInvalidHandle, where no descriptor or Windows handle lies.
OsHandle handleOf(std::size_t slot) { return -2 - static_cast<OsHandle>(slot); }

// Turns a handle back into its slot: -2 is slot 0, -5 is slot 3. Null for kInvalidHandle, system
// handles, slots never used and closed ones. The pointer goes into a vector that take may grow, so
// it holds only under the lock and until the next take.
Handle* find(MemoryState& s, OsHandle handle) {
    if (handle > -2) return nullptr;
    const auto slot = static_cast<std::size_t>(-2 - handle);
    if (slot >= s.handles.size() || !s.handles[slot].file) return nullptr;
    return &s.handles[slot];
}

// Gives out the first free slot: with slots 0 and 2 in use, the new handle is -3, slot 1. A closed
// handle's number is therefore soon reused, and a stale copy of it would then reach another file.
OsHandle take(MemoryState& s, std::shared_ptr<Bytes> file, bool writable) {
    auto free =
        std::find_if(s.handles.begin(), s.handles.end(), [](const Handle& h) { return !h.file; });
    // Growing the vector invalidates its iterators, so `free` must be taken from what insert
    // returns.
    if (free == s.handles.end()) free = s.handles.insert(free, Handle{});
    *free = Handle{std::move(file), 0, writable};
    return handleOf(static_cast<std::size_t>(free - s.handles.begin()));
}

std::shared_ptr<Bytes> named(MemoryState& s, std::string_view name) {
    auto it = s.names.find(name);
    return it == s.names.end() ? nullptr : it->second;
}

// Only the start of a name: memory has no directories, and names are compared as whole strings.
constexpr const char* kTempDirectory = "temp/";
std::uint32_t memOpen(const char* path, bool forReading, bool deleteOnClose, OsHandle& handle) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    std::shared_ptr<Bytes> file = named(s, path);
    if (forReading) {
        if (!file) return ENOENT;
    } else if (file) {
        // Emptied in place rather than replaced, so handles already open on this name see the
        // empty file too.
        file->clear();
    } else {
        file = std::make_shared<Bytes>();
        s.names.emplace(path, file);
    }
    // Only the name goes; the handle made next keeps the bytes until it is closed.
    if (deleteOnClose) s.names.erase(path);
    handle = take(s, std::move(file), !forReading);
    return 0;
}

// The file never enters `names`: it can be reached through its handle alone and vanishes with it.
// `name` is for show, and two temporaries may report the same one.
std::uint32_t memOpenTemporary(const char* prefix, OsHandle& handle, std::string& name) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    name = std::string(kTempDirectory) + (prefix != nullptr ? prefix : "");
    handle = take(s, std::make_shared<Bytes>(), true);
    return 0;
}

// Appends six base-36 digits of a counter, lowest digit first: 1 gives "100000", 37 gives
// "110000". A name already in the table moves on to the next count. The empty file is entered
// under the same lock, so the name is taken when this returns. `prefix` must not be null here;
// memMakeTempPath sees to that for its callers.
std::uint32_t memCreateUnique(const char* prefix, std::string& name) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    do {
        std::uint64_t n = ++s.unique;
        name = prefix;
        for (int i = 0; i < 6; ++i, n /= 36) name += kDigits[n % 36];
    } while (s.names.count(name) != 0);
    s.names.emplace(name, std::make_shared<Bytes>());
    return 0;
}

std::uint32_t memMakeTempPath(const char* prefix, std::string& name) {
    return memCreateUnique(
        (std::string(kTempDirectory) + (prefix != nullptr ? prefix : "")).c_str(), name);
}

// Resetting the slot drops its share of the bytes, which frees a file that has neither a name nor
// another handle.
std::uint32_t memClose(OsHandle handle) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = find(s, handle);
    if (h == nullptr) return EBADF;
    *h = Handle{};
    return 0;
}

// A read that reaches the end is no error here: at position 8 of a 10-byte file, asking for 5
// bytes gives `done` 2 and returns 0. At or past the end `done` is 0. The caller must compare
// `done` with what it asked for.
std::uint32_t memReadAt(OsHandle handle, std::int64_t position, void* buffer, std::size_t byteCount,
                        std::size_t& done) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    done = 0;
    Handle* h = find(s, handle);
    if (h == nullptr) return EBADF;
    if (position < 0) return EINVAL;
    const Bytes& bytes = *h->file;
    if (static_cast<std::uint64_t>(position) >= bytes.size()) return 0;
    done = std::min(byteCount, bytes.size() - static_cast<std::size_t>(position));
    // An empty read may come with a null buffer, which memcpy does not allow even for zero bytes.
    if (done > 0) std::memcpy(buffer, bytes.data() + position, done);
    return 0;
}

// With a limit of 100 bytes, 20 bytes written at 90 store 10, set `done` to 10 and return ENOSPC.
// So on failure `done` still tells what is in the file.
std::uint32_t memWriteAt(OsHandle handle, std::int64_t position, const void* buffer,
                         std::size_t byteCount, std::size_t& done) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    done = 0;
    Handle* h = find(s, handle);
    if (h == nullptr || !h->writable) return EBADF;
    // Must come before the cast below, which would turn a negative position into a huge one.
    if (position < 0) return EINVAL;
    Bytes& bytes = *h->file;
    const auto at = static_cast<std::size_t>(position);
    // A full disk takes what fits, as a system's write does.
    const std::size_t room = at < s.fileBytes ? s.fileBytes - at : 0;
    const std::size_t n = std::min(byteCount, room);
    // A write of nothing leaves the size alone, even at a position beyond the end.
    if (n > 0) {
        // resize fills a gap with zeros: 2 bytes written at 10 in a 4-byte file leave zeros in
        // bytes 4 to 9 and a size of 12.
        if (bytes.size() < at + n) bytes.resize(at + n);
        std::memcpy(bytes.data() + at, buffer, n);
    }
    done = n;
    return n < byteCount ? ENOSPC : 0;
}

// The sequential calls: at the handle's position, which they move on.
template <typename Call>
std::uint32_t atPosition(OsHandle handle, std::size_t& done, Call call) {
    std::int64_t position = 0;
    {
        // The lock is held only to fetch the position, since `call` takes the same mutex itself
        // and would deadlock.
        MemoryState& s = state();
        std::lock_guard lock(s.mutex);
        Handle* h = find(s, handle);
        if (h == nullptr) {
            // `call` does not run on this path, so nothing else would set `done`.
            done = 0;
            return EBADF;
        }
        position = h->position;
    }
    const std::uint32_t error = call(position);
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    // Looked up again, as the slot may have been closed or moved while the lock was free. The
    // position advances by `done` even after an error, so a write cut short by a full file ends
    // just behind the bytes it stored.
    if (Handle* h = find(s, handle)) h->position = position + static_cast<std::int64_t>(done);
    return error;
}

// The lambda fills the same `done` that atPosition then reads to move the position.
std::uint32_t memRead(OsHandle handle, void* buffer, std::size_t byteCount, std::size_t& done) {
    return atPosition(handle, done, [&](std::int64_t position) {
        return memReadAt(handle, position, buffer, byteCount, done);
    });
}

std::uint32_t memWrite(OsHandle handle, const void* buffer, std::size_t byteCount,
                       std::size_t& done) {
    return atPosition(handle, done, [&](std::int64_t position) {
        return memWriteAt(handle, position, buffer, byteCount, done);
    });
}

std::uint32_t memSeek(OsHandle handle, std::int64_t offset, int origin, std::int64_t& newPosition) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = find(s, handle);
    if (h == nullptr) return EBADF;
    // Counted once the handle is known to be good, even if the offset is then refused.
    ++s.calls.seeks;
    const std::int64_t base = origin == 1   ? h->position
                              : origin == 2 ? static_cast<std::int64_t>(h->file->size())
                                            : 0;
    // Refuses a target before the start of the file: from the end of a 10-byte file, -10 lands on
    // 0 and -11 fails. A target past the end is allowed and does not grow the file. On failure
    // neither the position nor `newPosition` changes.
    if (offset < -base) return EINVAL;
    h->position = newPosition = base + offset;
    return 0;
}

std::uint32_t memSize(OsHandle handle, std::int64_t& size) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = find(s, handle);
    if (h == nullptr) return EBADF;
    ++s.calls.sizeQueries;
    size = static_cast<std::int64_t>(h->file->size());
    return 0;
}

// Cuts or extends, with zeros in the new part. Handle positions stay as they are, so one may end
// up past the end, where reads give 0 bytes.
std::uint32_t memTruncate(OsHandle handle, std::int64_t end) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    Handle* h = find(s, handle);
    if (h == nullptr || !h->writable) return EBADF;
    if (end < 0) return EINVAL;
    if (static_cast<std::uint64_t>(end) > kMaxFileBytes) return EFBIG;
    h->file->resize(static_cast<std::size_t>(end));
    return 0;
}

// A flush of an existing file: fails while MemoryFiles::failFlushes says so.
std::uint32_t flushOutcome(MemoryState& s) {
    // One count serves both kinds of flush: after failFlushes(2, EIO) the next two fail with EIO,
    // whether by handle or by name, and the third succeeds.
    if (s.flushFailures == 0) return 0;
    --s.flushFailures;
    return static_cast<std::uint32_t>(s.flushError);
}

std::uint32_t memFlush(OsHandle handle) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    // A bad handle returns before flushOutcome, so it does not use up one of the failures asked
    // for.
    if (find(s, handle) == nullptr) return EBADF;
    return flushOutcome(s);
}

std::uint32_t memFlushNamed(const char* path) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    if (named(s, path != nullptr ? path : "") == nullptr) return ENOENT;
    return flushOutcome(s);
}

// Nothing needs writing back in memory; the range is only noted, in call order, for
// MemoryFiles::writeBacks.
void memStartWriteBack(OsHandle handle, std::int64_t offset, std::int64_t length) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    if (find(s, handle) != nullptr) s.writeBacks.push_back({offset, length});
}

void memAdviseSequential(OsHandle) {}

// As the system's copy: up to the end of the source, and nothing when a side cannot take it.
void memCopyRange(OsHandle source, std::int64_t from, OsHandle target, std::int64_t to,
                  std::size_t byteCount, std::size_t& done) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    done = 0;
    Handle* in = find(s, source);
    Handle* out = find(s, target);
    // No error is returned: `done` at 0 is the only sign of a refusal, and the caller has to find
    // the reason by other means.
    if (in == nullptr || out == nullptr || !out->writable || from < 0 || to < 0) return;
    const Bytes& bytes = *in->file;
    if (static_cast<std::uint64_t>(from) >= bytes.size()) return;
    // Stops at the end of the source: 8 bytes asked for from 6 in a 10-byte file copy 4.
    const std::size_t n = std::min(byteCount, bytes.size() - static_cast<std::size_t>(from));
    // Goes through a copy because both handles may be on the same file: the resize below could
    // then move the bytes being read, and the ranges may overlap.
    const Bytes piece(bytes.begin() + from, bytes.begin() + from + static_cast<std::int64_t>(n));
    Bytes& written = *out->file;
    const auto at = static_cast<std::size_t>(to);
    // Subtracting instead of adding keeps at + n from wrapping round. Unlike memWriteAt, this
    // copies nothing rather than the part that fits.
    if (at > kMaxFileBytes || n > kMaxFileBytes - at) return;
    if (written.size() < at + n) written.resize(at + n);
    std::copy(piece.begin(), piece.end(), written.begin() + to);
    done = n;
}

// Compares the shared bytes' identity, not names or contents: two equal files differ, while a file
// renamed since one of the openings is still the same.
bool memSameFile(OsHandle a, OsHandle b) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    const Handle* ha = find(s, a);
    const Handle* hb = find(s, b);
    return ha != nullptr && hb != nullptr && ha->file == hb->file;
}

bool memNameReadable(const char* path) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return named(s, path) != nullptr;
}

bool memSameNamedFile(const char* a, const char* b) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    const std::shared_ptr<Bytes> fa = named(s, a);
    // Without the null check two missing names would count as the same file.
    return fa != nullptr && fa == named(s, b);
}

std::string memErrorText(std::uint32_t error) {
    if (error == 0) return {};
    // The library's own codes are matched first, since strerror knows only the system's.
    if (error == kOsErrorNoHandles) return "Too many open files";
    if (error == kOsErrorEndOfFile) return "Unexpected end of file";
    return std::strerror(static_cast<int>(error));
}

// Handles open on the file keep working on its bytes.
std::uint32_t memRemove(const char* path) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return s.names.erase(path) != 0 ? 0 : ENOENT;
}

std::uint32_t memReplace(const char* from, const char* to) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.names.find(std::string_view(from));
    if (it == s.names.end()) return ENOENT;
    // Taken out and erased before `to` is assigned, so replacing a name by itself keeps the file;
    // erasing last would lose it. Handles open on the old `to` keep the old bytes.
    std::shared_ptr<Bytes> file = std::move(it->second);
    s.names.erase(it);
    s.names.insert_or_assign(to, std::move(file));
    return 0;
}

bool memNameTaken(const char* path) { return memNameReadable(path); }

// No links and no permissions in memory.
std::uint32_t memReplaceTarget(const char* path, std::string& target, bool& exists) {
    target = path;
    // memNameTaken locks for itself, so no lock is held here.
    exists = memNameTaken(path);
    return 0;
}

std::uint32_t memCopyPermissions(const char*, OsHandle to) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return find(s, to) != nullptr ? 0 : EBADF;
}

}  // namespace

const OsBackend& memoryBackend() {
    static constexpr OsBackend backend{
        .open = memOpen,
        .openTemporary = memOpenTemporary,
        .makeTempPath = memMakeTempPath,
        .close = memClose,
        .read = memRead,
        .write = memWrite,
        .readAt = memReadAt,
        .writeAt = memWriteAt,
        .seek = memSeek,
        .size = memSize,
        .truncate = memTruncate,
        .flush = memFlush,
        .flushNamed = memFlushNamed,
        .startWriteBack = memStartWriteBack,
        .adviseSequential = memAdviseSequential,
        .copyRange = memCopyRange,
        .sameFile = memSameFile,
        .nameReadable = memNameReadable,
        .sameNamedFile = memSameNamedFile,
        .createUnique = memCreateUnique,
        .errorText = memErrorText,
        .remove = memRemove,
        .replace = memReplace,
        .nameTaken = memNameTaken,
        .replaceTarget = memReplaceTarget,
        .copyPermissions = memCopyPermissions,
    };
    return backend;
}

// Chosen afresh on each call, so a handle must be used and closed under the backend that opened
// it: once the last MemoryFiles is gone, a memory handle would be passed to the system's backend.
const OsBackend& os() { return state().scopes.load() > 0 ? memoryBackend() : systemBackend(); }

MemoryFiles::MemoryFiles() {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    // Scopes nest and share one state: an inner MemoryFiles sees the outer one's files, and its
    // end clears nothing.
    ++s.scopes;
}

MemoryFiles::~MemoryFiles() {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    if (--s.scopes > 0) return;
    s.names.clear();
    // Handles still open become invalid here. Slots are numbered from 0 again in the next scope,
    // so an old handle kept until then may name a new file.
    s.handles.clear();
    s.calls = {};
    s.writeBacks.clear();
    s.flushFailures = 0;
    s.fileBytes = kMaxFileBytes;
}

// Replaces the contents in place, so handles already open on the name see the new bytes. The limit
// of limitFileBytes is not applied.
void MemoryFiles::put(const std::string& name, std::span<const std::uint8_t> bytes) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    std::shared_ptr<Bytes>& file = s.names[name];
    // operator[] enters a null pointer for a new name, which the lookups would take for a missing
    // file, so it is filled before the lock goes.
    if (!file) file = std::make_shared<Bytes>();
    file->assign(bytes.begin(), bytes.end());
}

bool MemoryFiles::exists(const std::string& name) const {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return named(s, name) != nullptr;
}

// A missing file and an empty one both give an empty vector; `exists` tells them apart.
std::vector<std::uint8_t> MemoryFiles::bytes(const std::string& name) const {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    const std::shared_ptr<Bytes> file = named(s, name);
    return file ? std::vector<std::uint8_t>(file->begin(), file->end())
                : std::vector<std::uint8_t>{};
}

bool MemoryFiles::remove(const std::string& name) { return memRemove(name.c_str()) == 0; }

// In the map's sorted order. Files without a name, such as those of memOpenTemporary, are not
// listed, though openHandles counts them.
std::vector<std::string> MemoryFiles::names() const {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> result;
    for (const auto& entry : s.names) result.push_back(entry.first);
    return result;
}

std::size_t MemoryFiles::openHandles() const {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<std::size_t>(
        std::count_if(s.handles.begin(), s.handles.end(), [](const Handle& h) { return h.file; }));
}

MemoryFiles::Calls MemoryFiles::calls() const {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

std::vector<MemoryFiles::Range> MemoryFiles::writeBacks() const {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    return s.writeBacks;
}

// Sets the number of failures still to come rather than adding to it, so a count of 0 ends them.
void MemoryFiles::failFlushes(std::uint32_t count, int error) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    s.flushFailures = count;
    s.flushError = error;
}

// Bounds later writes only: a file already longer keeps its bytes, and those below the limit can
// still be overwritten.
void MemoryFiles::limitFileBytes(std::size_t bytes) {
    MemoryState& s = state();
    std::lock_guard lock(s.mutex);
    s.fileBytes = std::min(bytes, kMaxFileBytes);
}
