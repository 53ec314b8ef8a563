#pragma once
// The system calls under OsFile, as a table of entry points with one backend per system
// (os_posix.cpp, os_windows.cpp) and one that keeps files in memory (os_memory.cpp), which
// "abf/memory_files.h" switches on for fuzzing and tests. Nothing else in the library calls the
// system; buffering and the fault seam stay above, in OsFile, and work the same on every backend.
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

struct OsBackend {
    // forReading: read-only, and only a regular file (a directory gives EISDIR, anything else
    // EINVAL). Otherwise read/write, created or emptied, private when deleteOnClose, whose name
    // then goes at once (POSIX) or when the handle closes (Windows).
    std::uint32_t (*open)(const char* path, bool forReading, bool deleteOnClose, OsHandle& handle);
    // A fresh private read/write file in the temporary directory that leaves nothing behind, even
    // after a crash. `name` receives the directory and prefix (and the unique part where it had
    // one).
    std::uint32_t (*openTemporary)(const char* prefix, OsHandle& handle, std::string& name);
    // Creates an empty private file in the temporary directory whose name begins with `prefix`.
    std::uint32_t (*makeTempPath)(const char* prefix, std::string& name);
    std::uint32_t (*close)(OsHandle handle);

    std::uint32_t (*read)(OsHandle handle, void* buffer, std::size_t byteCount, std::size_t& done);
    std::uint32_t (*write)(OsHandle handle, const void* buffer, std::size_t byteCount,
                           std::size_t& done);
    // At an absolute position; whether the file position moves is the system's affair.
    std::uint32_t (*readAt)(OsHandle handle, std::int64_t position, void* buffer,
                            std::size_t byteCount, std::size_t& done);
    std::uint32_t (*writeAt)(OsHandle handle, std::int64_t position, const void* buffer,
                             std::size_t byteCount, std::size_t& done);
    // origin: 0 begin, 1 current, 2 end.
    std::uint32_t (*seek)(OsHandle handle, std::int64_t offset, int origin,
                          std::int64_t& newPosition);
    std::uint32_t (*size)(OsHandle handle, std::int64_t& size);
    std::uint32_t (*truncate)(OsHandle handle, std::int64_t end);
    // To the disk, for a file that must survive a crash. May run on another thread while the
    // file is being written.
    std::uint32_t (*flush)(OsHandle handle);
    // Flushes the closed file of that name to the disk.
    std::uint32_t (*flushNamed)(const char* path);
    // Asks the system to start writing a range of the file to the disk, without waiting for it;
    // a no-op where there is no such call. Only a hint: the flush still makes it durable.
    void (*startWriteBack)(OsHandle handle, std::int64_t offset, std::int64_t length);
    // Tells the system the file is read front to back. Only a hint.
    void (*adviseSequential)(OsHandle handle);
    // Copies inside the system where it can; `done` bytes went through. Not an error: stopping
    // short where the system cannot (the caller finishes with reads and writes).
    void (*copyRange)(OsHandle source, std::int64_t from, OsHandle target, std::int64_t to,
                      std::size_t byteCount, std::size_t& done);
    // Whether two open handles are the same file (device and inode; volume serial and file index).
    bool (*sameFile)(OsHandle a, OsHandle b);

    // Whether the name opens for reading (without waiting on a FIFO), and whether two names are the
    // same existing file; for the engine's questions about output names.
    bool (*nameReadable)(const char* path);
    bool (*sameNamedFile)(const char* a, const char* b);

    // Creates a new empty file named `prefix` followed by a unique part of its own, never one that
    // existed, with the permissions a new file of the user gets; `name` receives its whole name.
    std::uint32_t (*createUnique)(const char* prefix, std::string& name);

    // The system's words for an error of these calls ("Permission denied"), empty for 0.
    std::string (*errorText)(std::uint32_t error);

    std::uint32_t (*remove)(const char* path);
    // Gives `from` the name `to` in one step, replacing any file of that name, written through.
    std::uint32_t (*replace)(const char* from, const char* to);

    // Whether anything has that name, a dangling symbolic link included.
    bool (*nameTaken)(const char* path);
    // The file a whole-file write replaces: `path`, or where its symbolic link leads, so that the
    // link stays. 0 when that is a regular file this user may write (`exists`) or nothing has the
    // name yet; an error when it is something else (a directory, a device, a read-only file).
    std::uint32_t (*replaceTarget)(const char* path, std::string& target, bool& exists);
    // Gives the open file the permissions of the file named `from`.
    std::uint32_t (*copyPermissions)(const char* from, OsHandle to);
};

// The system's backend, and the memory one.
const OsBackend& systemBackend();
const OsBackend& memoryBackend();
// The backend in use: memory while a MemoryFiles scope lives, else the system's.
const OsBackend& os();

// A shared library by name or path, always from the system; nullptr when it cannot be loaded.
void* osLoadLibrary(const char* name);
void* osLibrarySymbol(void* library, const char* symbol);
void osFreeLibrary(void* library);
