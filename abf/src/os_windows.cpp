// The file layer's Windows backend. Names arrive as UTF-8 and meet the system as UTF-16.
#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "os_system.h"

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

HANDLE win(OsHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Has to run straight after the failing call, before another system call replaces the thread's
// error value. Running out of handles becomes the shared code; everything else stays a Windows
// code.
std::uint32_t lastError() {
    const DWORD error = GetLastError();
    return error == ERROR_TOO_MANY_OPEN_FILES ? kOsErrorNoHandles
                                              : static_cast<std::uint32_t>(error);
}

// Empty when `utf8` is not valid UTF-8: such a name names no file.
std::wstring wide(const char* utf8) {
    // The first pass only measures. With a length of -1 the count includes the terminator, so an
    // empty string gives 1 and a failed conversion 0.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring result(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, result.data(), n);
    // Drops the terminator, which would otherwise sit inside the string and cut off anything
    // appended to it. Empty input and invalid input both end up empty, so callers refuse both with
    // one test.
    result.pop_back();
    return result;
}

// Without an error flag, an unpaired surrogate becomes the replacement character and does not
// fail. Such a name does not convert back to the same file.
std::string narrow(const std::wstring& utf16) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string result(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.c_str(), -1, result.data(), n, nullptr, nullptr);
    result.pop_back();
    return result;
}

std::wstring tempDirectory() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // On success the length excludes the terminator. A larger value is the size that would have
    // been needed and leaves nothing usable in the buffer, so that case and a failure fall back to
    // the current directory.
    std::wstring dir = n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring(L".\\");
    // Callers append a file name directly, so the result must end in a separator.
    if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    return dir;
}

// A new file of a name of its own in the temporary directory, never one that existed.
HANDLE createTemp(const char* prefix, DWORD flags, std::wstring& name) {
    const std::wstring dir = tempDirectory();
    // A prefix that is not valid UTF-8 is simply left out of the name.
    const std::wstring start = wide(prefix != nullptr ? prefix : "");
    ULONGLONG tick = GetTickCount64();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // With prefix "abf", process 1234 and tick 5000 the first name is "abf1234_5000.tmp" and
        // the second "abf1234_12919.tmp". The process id keeps concurrent processes apart, and the
        // step moves past names already taken.
        name = dir + start + std::to_wstring(GetCurrentProcessId()) + L"_" +
               std::to_wstring(tick + static_cast<ULONGLONG>(attempt) * 7919u) + L".tmp";
        // CREATE_NEW makes the test and the creation one step, so two callers cannot both get the
        // same name. The temporary attribute asks the system to keep the data in memory where it
        // can.
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | flags, nullptr);
        // Only a collision is retried. Otherwise the handle goes back as it is, and the callers
        // read the error right after an invalid one.
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
    }
    return INVALID_HANDLE_VALUE;
}

// The file pointer before an offset read or write, put back after it: a positioned ReadFile
// moves it, pread does not.
struct KeepPosition {
    HANDLE h;
    LARGE_INTEGER at{};
    // False when the position could not be read, in which case the destructor must not seek to the
    // zero left in `at`.
    bool known;
    explicit KeepPosition(HANDLE file) : h(file) {
        // Moving by zero from the current position changes nothing and reports where the pointer
        // is.
        LARGE_INTEGER zero{};
        known = SetFilePointerEx(h, zero, &at, FILE_CURRENT) != 0;
    }
    // Runs after the return value has been worked out, so its own system call cannot disturb an
    // error code already taken.
    ~KeepPosition() {
        if (known) SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
    }
    // A copy would put the pointer back a second time, perhaps after others had moved it.
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;
};

// The structure holds the offset in two 32-bit halves: 0x100000005 becomes Offset 5 and OffsetHigh
// 1. The remaining fields stay zero, so no event is involved.
OVERLAPPED at(std::int64_t position) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(position) >> 32);
    return o;
}

// position < 0: at the file pointer.
std::uint32_t readLoop(HANDLE h, std::int64_t position, void* buffer, std::size_t byteCount,
                       std::size_t& done) {
    done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < byteCount) {
        // Larger requests are split: 3 GiB goes through as three pieces of 1 GiB, each within a
        // DWORD.
        const DWORD want = static_cast<DWORD>(std::min(byteCount - done, kMaxPiece));
        DWORD got = 0;
        // Built on each pass so that the offset follows `done`. With a negative position it is not
        // used, since the call then gets a null pointer.
        OVERLAPPED o = at(position + static_cast<std::int64_t>(done));
        if (!ReadFile(h, out + done, want, &got, position >= 0 ? &o : nullptr)) {
            const DWORD error = GetLastError();
            // A positioned read at or past the end fails with this code, while one at the file
            // pointer succeeds with zero bytes. Both become success with `done` short, as in the
            // POSIX form.
            if (error == ERROR_HANDLE_EOF) return 0;
            return lastError();
        }
        if (got == 0) return 0;
        done += got;
    }
    return 0;
}

std::uint32_t writeLoop(HANDLE h, std::int64_t position, const void* buffer, std::size_t byteCount,
                        std::size_t& done) {
    done = 0;
    const char* in = static_cast<const char*>(buffer);
    while (done < byteCount) {
        const DWORD want = static_cast<DWORD>(std::min(byteCount - done, kMaxPiece));
        DWORD put = 0;
        OVERLAPPED o = at(position + static_cast<std::int64_t>(done));
        if (!WriteFile(h, in + done, want, &put, position >= 0 ? &o : nullptr)) return lastError();
        // A successful write of nothing would loop forever, so it is reported as a full disk with
        // the errno value that osErrorText knows.
        if (put == 0) return ENOSPC;
        done += put;
    }
    return 0;
}

}  // namespace

namespace systemCalls {

std::uint32_t osOpen(const char* path, bool forReading, bool deleteOnClose, OsHandle& handle) {
    const std::wstring name = wide(path);
    // Covers both an empty path and one that is not valid UTF-8.
    if (name.empty()) return ERROR_INVALID_NAME;
    // Asked beforehand because CreateFileW refuses a directory with a plain access error; this way
    // the caller gets EISDIR, as on POSIX. A name that does not exist passes on to the open.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    // Others may read a file while it is read or written here, and the library may remove a
    // half-made output while it is still open.
    HANDLE h;
    // A reader tolerates other writers. The writing branch leaves out FILE_SHARE_WRITE, so a
    // second open for writing fails while this handle is open.
    if (forReading) {
        h = CreateFileW(name.c_str(), GENERIC_READ,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        // CREATE_ALWAYS empties an existing file or makes a new one. With `deleteOnClose` the
        // system removes the file when its last handle closes.
        h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                        deleteOnClose ? FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE
                                      : FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) return lastError();
    // A device (CON, NUL, a pipe) is not a data file.
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return EINVAL;
    }
    // Set only once every check has passed, so a failed open leaves the caller's handle untouched.
    handle = reinterpret_cast<OsHandle>(h);
    return 0;
}

std::uint32_t osOpenTemporary(const char* prefix, OsHandle& handle, std::string& name) {
    // The system removes it when the last handle closes, also when the process dies.
    std::wstring wideName;
    HANDLE h = createTemp(prefix, FILE_FLAG_DELETE_ON_CLOSE, wideName);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    handle = reinterpret_cast<OsHandle>(h);
    // Unlike the POSIX form, this names a real file that is visible in the directory for as long
    // as it is open.
    name = narrow(wideName);
    return 0;
}

std::uint32_t osMakeTempPath(const char* prefix, std::string& name) {
    std::wstring wideName;
    // No delete flag here: the file must outlive the handle so that its name stays reserved.
    HANDLE h = createTemp(prefix, 0, wideName);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    CloseHandle(h);
    name = narrow(wideName);
    return 0;
}

std::uint32_t osClose(OsHandle handle) { return CloseHandle(win(handle)) ? 0 : lastError(); }

std::uint32_t osRead(OsHandle handle, void* buffer, std::size_t byteCount, std::size_t& done) {
    // A position of -1 selects the file pointer, which each read then advances by itself.
    return readLoop(win(handle), -1, buffer, byteCount, done);
}

std::uint32_t osWrite(OsHandle handle, const void* buffer, std::size_t byteCount,
                      std::size_t& done) {
    return writeLoop(win(handle), -1, buffer, byteCount, done);
}

std::uint32_t osReadAt(OsHandle handle, std::int64_t position, void* buffer, std::size_t byteCount,
                       std::size_t& done) {
    // Must be declared before the loop and live until the return. The pointer does move during the
    // call, so other use of the same handle's pointer must not overlap with it.
    KeepPosition keep(win(handle));
    return readLoop(win(handle), position, buffer, byteCount, done);
}

std::uint32_t osWriteAt(OsHandle handle, std::int64_t position, const void* buffer,
                        std::size_t byteCount, std::size_t& done) {
    KeepPosition keep(win(handle));
    return writeLoop(win(handle), position, buffer, byteCount, done);
}

std::uint32_t osSeek(OsHandle handle, std::int64_t offset, int origin, std::int64_t& newPosition) {
    // The same origin numbers as in the POSIX form, with anything but 1 and 2 counted from the
    // start.
    const DWORD method = origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : FILE_BEGIN;
    LARGE_INTEGER distance{};
    distance.QuadPart = offset;
    LARGE_INTEGER result{};
    if (!SetFilePointerEx(win(handle), distance, &result, method)) return lastError();
    newPosition = result.QuadPart;
    return 0;
}

std::uint32_t osSize(OsHandle handle, std::int64_t& size) {
    LARGE_INTEGER result{};
    if (!GetFileSizeEx(win(handle), &result)) return lastError();
    size = result.QuadPart;
    return 0;
}

std::uint32_t osTruncate(OsHandle handle, std::int64_t end) {
    // SetEndOfFile cuts or extends at the file pointer, so the pointer has to be moved to `end`
    // first. Restoring it afterwards matches ftruncate, even where the old position now lies
    // beyond the end.
    KeepPosition keep(win(handle));
    LARGE_INTEGER to{};
    to.QuadPart = end;
    if (!SetFilePointerEx(win(handle), to, nullptr, FILE_BEGIN) || !SetEndOfFile(win(handle)))
        return lastError();
    return 0;
}

std::uint32_t osFlush(OsHandle handle) { return FlushFileBuffers(win(handle)) ? 0 : lastError(); }

std::uint32_t osFlushNamed(const char* path) {
    // Flushing needs a handle that may write.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return lastError();
    // Taken before CloseHandle can replace the error value.
    const std::uint32_t error = FlushFileBuffers(h) ? 0 : lastError();
    CloseHandle(h);
    return error;
}

// Windows writes back on its own schedule; the final flush waits for the rest.
void osStartWriteBack(OsHandle, std::int64_t, std::int64_t) {}

// Windows accepts this hint as a flag when a file is opened, not on an open handle, so there is
// nothing to do here.
void osAdviseSequential(OsHandle) {}

void osCopyRange(OsHandle, std::int64_t, OsHandle, std::int64_t, std::size_t, std::size_t& done) {
    done = 0;  // no copy between offsets of two handles: the caller reads and writes
}

// The volume serial number and the two halves of the file index play the part of device and inode.
// A failed query gives false.
bool osSameFile(OsHandle a, OsHandle b) {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    return GetFileInformationByHandle(win(a), &ia) && GetFileInformationByHandle(win(b), &ib) &&
           ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

bool osNameReadable(const char* path) {
    const std::wstring name = wide(path);
    if (name.empty()) return false;
    // A real open tests access rights and sharing conflicts together. A directory gives false,
    // since it does not open without backup semantics.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool osSameNamedFile(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION info[2];
    const char* names[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        const std::wstring name = wide(names[i]);
        if (name.empty()) return false;
        // Directories open only with backup semantics; no access right is needed to ask.
        HANDLE h =
            CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        // A name that cannot be opened matches nothing, not even itself.
        if (h == INVALID_HANDLE_VALUE) return false;
        const BOOL ok = GetFileInformationByHandle(h, &info[i]);
        CloseHandle(h);
        if (!ok) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
           info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::uint32_t osCreateUnique(const char* prefix, std::string& name) {
    const std::wstring start = wide(prefix);
    if (start.empty()) return ERROR_INVALID_NAME;
    // Mixes the process id in above the lower bits of the clock, so processes starting in the same
    // tick are likely to begin at different numbers.
    ULONGLONG tick = GetTickCount64() ^ (static_cast<ULONGLONG>(GetCurrentProcessId()) << 20);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The suffix has at most six digits and no leading zeros: 1995000 gives "995000", and the
        // next attempt, 2002919, gives "2919".
        const std::wstring candidate = start + std::to_wstring((tick + attempt * 7919u) % 1000000u);
        HANDLE h = CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            // Filled in only on success; the file itself stays, empty, to hold the name.
            name = narrow(candidate);
            return 0;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return lastError();
    }
    return ERROR_FILE_EXISTS;
}

std::string osErrorText(std::uint32_t error) {
    if (error == 0) return {};
    // The shared code has no system text of its own, so it is turned back into the Windows code it
    // came from.
    if (error == kOsErrorNoHandles) error = ERROR_TOO_MANY_OPEN_FILES;
    if (error == kOsErrorEndOfFile) return "Unexpected end of file";
    if (error == ENOSPC) error = ERROR_DISK_FULL;  // the fault seam speaks errno
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // argument, hence the cast of a pointer to a pointer. IGNORE_INSERTS leaves markers such as %1
    // as they are, because no arguments are supplied for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
    // The buffer belongs to the caller and must go back through LocalFree; `words` already holds a
    // copy.
    if (text != nullptr) LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied", which fits inside a longer sentence.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    return words.empty() ? "Error " + std::to_string(error) : narrow(words);
}

std::uint32_t osRemove(const char* path) {
    const std::wstring name = wide(path);
    if (name.empty()) return ERROR_INVALID_NAME;
    return DeleteFileW(name.c_str()) ? 0 : lastError();
}

std::uint32_t osReplace(const char* from, const char* to) {
    const std::wstring source = wide(from);
    const std::wstring target = wide(to);
    if (source.empty() || target.empty()) return ERROR_INVALID_NAME;
    // WRITE_THROUGH holds the return until the move is on disk, the part that syncing the
    // directory plays on POSIX. Copying is not allowed for, so a move to another volume fails, as
    // rename does.
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : lastError();
}

bool osNameTaken(const char* path) {
    const std::wstring name = wide(path);
    // The attributes are those of the name itself, so a link counts as taken even when its target
    // is gone.
    return !name.empty() && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::uint32_t osReplaceTarget(const char* path, std::string& target, bool& exists) {
    target = path;
    exists = false;
    const std::wstring name = wide(path);
    if (name.empty()) return ERROR_INVALID_NAME;
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // A missing file and a missing parent directory both count as free to create, with
        // `exists` false and `target` as given. Other failures are reported.
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 0 : lastError();
    }
    exists = true;
    // Tested before the link check, so a link to a directory is also reported as a directory.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
    // A link is not followed here: it is left alone rather than replaced by a file.
    if ((attributes & (FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) return EINVAL;
    // The replacement is refused here, before a new file is put in place of one marked read-only.
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? ERROR_ACCESS_DENIED : 0;
}

// Nothing is carried over. Reporting success lets callers make the same call on both platforms.
std::uint32_t osCopyPermissions(const char*, OsHandle) { return 0; }

}  // namespace systemCalls

void* osLoadLibrary(const char* name) {
    const std::wstring wideName = wide(name);
    // An unusable name gives null, just as a library that fails to load does.
    if (wideName.empty()) return nullptr;
    return reinterpret_cast<void*>(LoadLibraryW(wideName.c_str()));
}

void* osLibrarySymbol(void* library, const char* symbol) {
    // GetProcAddress takes its symbol names as plain bytes, so no conversion to UTF-16 is needed
    // here.
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

void osFreeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
#endif
