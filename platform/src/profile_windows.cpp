/*
 * Does the file work for profiles with Windows calls: reading one whole, and the single steps for
 * replacing one. Paths arrive as UTF-8 and are converted for the wide calls, and a path that
 * converts to nothing counts as a failure. Reading uses a Win32 handle of its own, while the
 * temporary file is a C runtime descriptor, so it has to be written and closed through the
 * functions here.
 */
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>

#include "profile_system.h"
#include "utf16.h"

std::optional<std::string> readProfileBytes(const std::string& file) {
    const std::wstring name = toUtf16(file);
    if (name.empty()) return std::nullopt;
    // The sharing flags let other programs write, rename or delete the file while it is open here.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> content;
    LARGE_INTEGER size{};
    // Pipes and consoles are not of the disk type and are refused. The size limit also keeps the
    // DWORD cast below in range.
    if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) &&
        size.QuadPart <= static_cast<LONGLONG>(kMaxProfileFileSize)) {
        std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
        std::size_t done = 0;
        bool ok = true;
        while (done < bytes.size()) {
            DWORD n = 0;
            if (!ReadFile(h, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &n,
                          nullptr)) {
                ok = false;
                break;
            }
            if (n == 0) break;  // the file shrank meanwhile: keep what was there
            done += n;
        }
        if (ok) {
            bytes.resize(done);
            content = std::move(bytes);
        }
    }
    CloseHandle(h);
    return content;
}

ProfileTarget profileTarget(const std::string& file) {
    ProfileTarget target;
    target.path = file;
    const std::wstring name = toUtf16(file);
    const DWORD attributes =
        name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // With an empty name no system call was made, so GetLastError would return some earlier
        // error.
        const DWORD error = name.empty() ? ERROR_INVALID_NAME : GetLastError();
        // A missing directory counts as a new file here too, so the failure only shows when a file
        // is created in it.
        target.usable = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return target;
    }
    target.exists = true;
    // A reparse point, such as a symbolic link, is refused, because a rename would replace the
    // link and not what it points to.
    target.usable = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE |
                                   FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    return target;
}

int createProfileTemp(std::string& pattern) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The pattern must have at least six characters, or this subtraction wraps around.
    const std::size_t at = pattern.size() - 6;
    unsigned long long seed = GetTickCount64() * 2654435761ull + GetCurrentProcessId();
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned long long v = seed + static_cast<unsigned long long>(attempt) * 7919ull;
        // Writes v in base 36 with the lowest digit first: 37 gives "bbaaaa". The step of 7919
        // gives the next attempt another name.
        for (std::size_t i = 0; i < 6; ++i, v /= 36) pattern[at + i] = kLetters[v % 36];
        const std::wstring name = toUtf16(pattern);
        if (name.empty()) {
            errno = EINVAL;
            return -1;
        }
        // _O_EXCL makes a taken name fail instead of opening that file, and _O_BINARY keeps "\n"
        // from being written as "\r\n".
        const int fd =
            ::_wopen(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        // Only a taken name is worth another try; other errors would come back the same.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

long writeProfileBytes(int fd, const char* bytes, std::size_t count) {
    return ::_write(fd, bytes, static_cast<unsigned>(count));
}

// Reports success without touching the file, as the target lookup here leaves the mode at 0.
bool setProfileMode(int, unsigned) { return true; }

bool closeProfileFile(int fd) { return ::_close(fd) == 0; }

bool renameProfile(const std::string& from, const std::string& to) {
    const std::wstring source = toUtf16(from);
    const std::wstring target = toUtf16(to);
    // Without a flag that allows copying, a move to another volume fails. Write-through makes the
    // call wait until the move has reached the disk.
    return !source.empty() && !target.empty() &&
           MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeProfileTemp(const std::string& path) {
    const std::wstring name = toUtf16(path);
    if (!name.empty()) DeleteFileW(name.c_str());
}
#endif
