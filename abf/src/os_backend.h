#pragma once
// The system calls under OsFile, one backend per system: os_posix.cpp, os_windows.cpp. Nothing
// else in the library calls the system; buffering and the fault seam stay above, in OsFile.
//
// Every call returns 0 on success or an error: the system's own code, except that a system out
// of handles gives kOsErrorNoHandles. Reads and writes loop until every byte is through; a read
// that meets the end of the file returns 0 with fewer bytes done, a write the disk refuses gives
// ENOSPC. Names are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>

using OsHandle = std::intptr_t;
constexpr OsHandle kInvalidHandle = -1;
constexpr std::uint32_t kOsErrorNoHandles = 4;   // no file handles left
constexpr std::uint32_t kOsErrorEndOfFile = 38;  // fewer bytes than asked for

// forReading: read-only, and only a regular file (a directory gives EISDIR, anything else
// EINVAL). Otherwise read/write, created or emptied, private when deleteOnClose, whose name then
// goes at once (POSIX) or when the handle closes (Windows).
std::uint32_t osOpen(const char* path, bool forReading, bool deleteOnClose, OsHandle& handle);
// A fresh private read/write file in the temporary directory that leaves nothing behind, even
// after a crash. `name` receives the directory and prefix (and the unique part where it had one).
std::uint32_t osOpenTemporary(const char* prefix, OsHandle& handle, std::string& name);
// Creates an empty private file in the temporary directory whose name begins with `prefix`.
std::uint32_t osMakeTempPath(const char* prefix, std::string& name);
std::uint32_t osClose(OsHandle handle);

std::uint32_t osRead(OsHandle handle, void* buffer, std::size_t byteCount, std::size_t& done);
std::uint32_t osWrite(OsHandle handle, const void* buffer, std::size_t byteCount,
                      std::size_t& done);
// At an absolute position; whether the file position moves is the system's affair.
std::uint32_t osReadAt(OsHandle handle, std::int64_t position, void* buffer, std::size_t byteCount,
                       std::size_t& done);
std::uint32_t osWriteAt(OsHandle handle, std::int64_t position, const void* buffer,
                        std::size_t byteCount, std::size_t& done);
// origin: 0 begin, 1 current, 2 end.
std::uint32_t osSeek(OsHandle handle, std::int64_t offset, int origin, std::int64_t& newPosition);
std::uint32_t osSize(OsHandle handle, std::int64_t& size);
std::uint32_t osTruncate(OsHandle handle, std::int64_t end);
std::uint32_t osFlush(OsHandle handle);  // to the disk, for a file that must survive a crash
// Tells the system the file is read front to back. Only a hint.
void osAdviseSequential(OsHandle handle);
// Copies inside the system where it can; `done` bytes went through. Not an error: stopping short
// where the system cannot (the caller finishes with reads and writes).
void osCopyRange(OsHandle source, std::int64_t from, OsHandle target, std::int64_t to,
                 std::size_t byteCount, std::size_t& done);
// Whether two open handles are the same file (device and inode; volume serial and file index).
bool osSameFile(OsHandle a, OsHandle b);

// Whether the name opens for reading (without waiting on a FIFO), and whether two names are the
// same existing file; for the engine's questions about output names.
bool osNameReadable(const char* path);
bool osSameNamedFile(const char* a, const char* b);

// Creates a new empty file named `prefix` followed by a unique part of its own, never one that
// existed, with the permissions a new file of the user gets; `name` receives its whole name.
std::uint32_t osCreateUnique(const char* prefix, std::string& name);

// The system's words for an error of these calls ("Permission denied"), empty for 0.
std::string osErrorText(std::uint32_t error);

std::uint32_t osRemove(const char* path);
// Gives `from` the name `to` in one step, replacing any file of that name, written through.
std::uint32_t osReplace(const char* from, const char* to);

// A shared library by name or path; nullptr when it cannot be loaded.
void* osLoadLibrary(const char* name);
void* osLibrarySymbol(void* library, const char* symbol);
void osFreeLibrary(void* library);
