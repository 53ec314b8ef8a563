/*
 * Answers questions about paths and does small file operations through the wide-character Win32
 * calls, after converting each path to UTF-16. A name that is empty after conversion counts as a
 * failure and is not passed to the system.
 */
#ifdef _WIN32
#include <windows.h>

#include "platform/file_system.h"
#include "platform/utf16.h"

namespace {

// Other programs may have the file open for reading or writing; we only ask.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A missing file and a missing folder on the way to it share one fixed wording; other codes get
// the system's text.
void explain(std::string* why, DWORD error) {
    if (why == nullptr) return;
    *why = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? "no such file"
                                                                          : windowsErrorText(error);
}

}  // namespace

PathKind pathKind(const std::string& path, std::string* why) {
    const std::wstring name = toUtf16(path);
    const DWORD attributes =
        name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Without a system call GetLastError would be stale, so an empty name brings its own code,
        // which explain words as "no such file".
        explain(why, name.empty() ? ERROR_FILE_NOT_FOUND : GetLastError());
        return PathKindMissing;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return PathKindDirectory;
    if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return PathKindOther;
    return PathKindFile;
}

bool nameTaken(const std::string& path) {
    const std::wstring name = toUtf16(path);
    // The attributes are those of a symbolic link itself, so a link with a missing target still
    // counts as taken.
    return !name.empty() && GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool canOpenForReading(const std::string& path, std::string* why) {
    const std::wstring name = toUtf16(path);
    // OPEN_EXISTING makes this a pure test: a missing file is not created.
    HANDLE h = name.empty() ? INVALID_HANDLE_VALUE
                            : CreateFileW(name.c_str(), GENERIC_READ, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        explain(why, name.empty() ? ERROR_INVALID_NAME : GetLastError());
        return false;
    }
    CloseHandle(h);
    return true;
}

std::string createPrivateFile(const std::string& directory, const std::string& prefix) {
    // The user's own temporary directory is private to the user already.
    const std::string start = directory + "\\" + prefix;
    // Uptime and process id give different runs different starting numbers. Each retry moves on by
    // 7919 and wraps at nine digits: 999999000 is followed by 6919.
    const unsigned long long seed = GetTickCount64() * 2654435761ull + GetCurrentProcessId();
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string name = start + std::to_string((seed + attempt * 7919ull) % 1000000000ull);
        const std::wstring wideName = toUtf16(name);
        if (wideName.empty()) return {};
        // CREATE_NEW fails if the name exists, so testing and creating are one step and an
        // existing file is not overwritten. The share mode 0 holds only until the handle is closed
        // below.
        HANDLE h = CreateFileW(wideName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return name;
        }
        // Only a taken name is worth another try; the empty result tells the caller that no file
        // was made.
        if (GetLastError() != ERROR_FILE_EXISTS) return {};
    }
    return {};
}

bool removeFile(const std::string& path) {
    const std::wstring name = toUtf16(path);
    return !name.empty() && DeleteFileW(name.c_str()) != 0;
}

bool makeDirectory(const std::string& path, bool* parentMissing) {
    const std::wstring name = toUtf16(path);
    const bool made = !name.empty() && CreateDirectoryW(name.c_str(), nullptr) != 0;
    if (parentMissing != nullptr) *parentMissing = !made && GetLastError() == ERROR_PATH_NOT_FOUND;
    return made;
}
#endif
