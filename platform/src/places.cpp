/*
 * Works out the user's home, settings and temporary directories from the environment, with a chain
 * of fallbacks for each on Windows and POSIX. The default data and parameter directories hang off
 * homeDirectory and so follow its fallbacks. Paths are only composed here; no directory is created
 * or tested.
 */
#include "platform/places.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/utf16.h"
#else
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>

#include "platform/paths.h"

namespace {

std::string environment(const char* name) {
#ifdef _WIN32
    // The variables' own UTF-16 text: getenv would give them in the ANSI code page.
    const std::wstring wideName = toUtf16(name);
    // Without a buffer the call returns the size needed, including the terminating null; 0 means
    // there is no such variable.
    const DWORD n = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (n == 0) return "";
    std::wstring value(n, L'\0');
    const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), n);
    // On success the length excludes the null, so got is below n. A value that grew between the
    // calls gives a larger number and is dropped.
    value.resize(got < n ? got : 0);
    return toUtf8(value);
#else
    const char* value = std::getenv(name);
    return value ? value : "";
#endif
}

}  // namespace

#ifdef _WIN32

std::string homeDirectory() {
    std::string home = environment("USERPROFILE");
    // The two parts join without a separator, as in "C:" and "\Users\me".
    if (home.empty()) home = environment("HOMEDRIVE") + environment("HOMEPATH");
    return home.empty() ? "C:\\" : home;
}

std::string settingsDirectory() {
    std::string data = environment("APPDATA");
    if (data.empty()) data = joinPath(homeDirectory(), "AppData\\Roaming");
    return joinPath(data, "SweepMix");
}

std::string tempDirectory() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    // A result above MAX_PATH means the buffer was too small and holds no path. The trimming below
    // stops at three characters to keep a root such as "C:\" whole.
    std::string temp = n > 0 && n <= MAX_PATH ? toUtf8(std::wstring(buffer, n)) : "";
    while (temp.size() > 3 && (temp.back() == '\\' || temp.back() == '/')) temp.pop_back();
    return temp.empty() ? homeDirectory() : temp;
}

#else

std::string homeDirectory() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::string settingsDirectory() {
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative value is ignored, since the settings would then move with the working directory.
    if (config.empty() || config[0] != '/') config = joinPath(homeDirectory(), ".config");
    return joinPath(config, "sweepmix");
}

std::string tempDirectory() {
    std::string temp = environment("TMPDIR");
    return temp.empty() ? "/tmp" : temp;
}

#endif

std::string defaultDataDirectory() { return joinPath(homeDirectory(), "lab"); }

std::string defaultParameterDirectory() { return joinPath(homeDirectory(), "labparms"); }
