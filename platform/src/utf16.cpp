/*
 * Converts between UTF-8 and UTF-16 and puts Windows error codes into words. Both conversions call
 * the system twice, first for the length and then to fill a string of that size, and return an
 * empty string on failure. An empty result for text that was not empty therefore means that it
 * could not be converted.
 */
#ifdef _WIN32
#include "platform/utf16.h"

#include <windows.h>

std::wstring toUtf16(std::string_view utf8) {
    if (utf8.empty()) return {};
    // Invalid UTF-8 is refused rather than replaced. The length is passed explicitly, so no
    // terminator is needed or counted: the two bytes of "é" give n = 1.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring result(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        result.data(), n);
    return result;
}

std::string toUtf8(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    // With no flags set, an unpaired surrogate becomes U+FFFD instead of failing the conversion.
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                      nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string result(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), result.data(), n,
                        nullptr, nullptr);
    return result;
}

std::string windowsErrorText(unsigned long error) {
    // The same words as the POSIX build where there is a counterpart.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return "No such file or directory";
        case ERROR_ACCESS_DENIED:
            return "Permission denied";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "in use by another program";
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return "Invalid argument";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return "No space left on device";
        case ERROR_WRITE_PROTECT:
            return "Read-only file system";
        default:
            break;
    }
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in text, hence the cast
    // and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, since no
    // arguments are passed for them.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = n > 0 ? toUtf8(std::wstring(text, n)) : "";
    if (text != nullptr) LocalFree(text);
    // System messages end in a full stop and a line break. "The handle is invalid.\r\n" becomes
    // "The handle is invalid", which fits inside a longer message.
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' ||
                               result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    // A code without a message still gives text, such as "system error 12345".
    return result.empty() ? "system error " + std::to_string(error) : result;
}
#endif
