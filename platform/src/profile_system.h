#pragma once
// The system calls under profile files, one implementation per system: profile_posix.cpp,
// profile_windows.cpp. File handles are C runtime descriptors; failures leave errno set.

#include <cstddef>
#include <optional>
#include <string>

// Settings and parameter files are a few kilobytes; anything far larger is not one of ours.
constexpr std::size_t kMaxProfileFileSize = 16 << 20;

// A file's content when it is a regular file of at most kMaxProfileFileSize bytes, opened
// without waiting on a FIFO.
std::optional<std::string> readProfileBytes(const std::string& file);

// Where an update goes: the file itself, or what its symbolic link points to.
struct ProfileTarget {
    bool exists = false;  // false with usable: a new file
    bool usable = false;  // false: leave it alone (not a regular file, not writable, unresolvable)
    std::string path;
    unsigned mode = 0;  // permissions for the replacement
};
ProfileTarget profileTarget(const std::string& file);

// A new private file from a pattern ending in XXXXXX, which receives the name.
int createProfileTemp(std::string& pattern);
long writeProfileBytes(int fd, const char* bytes, std::size_t count);  // -1 on failure
bool setProfileMode(int fd, unsigned mode);
bool closeProfileFile(int fd);
// `from` takes the name `to` in one step, replacing it.
bool renameProfile(const std::string& from, const std::string& to);
void removeProfileTemp(const std::string& path);
