/*
 * Declares one set of file calls for both platforms, so that a single table can point at whichever
 * form is built. An open call yields a handle, which the transfer, seek, size and flush calls take
 * until osClose ends it. Calls that return a number use zero for success and a system or layer
 * code otherwise, which osErrorText turns into words. The comparisons and name tests return false
 * when the lookup itself fails.
 */
#pragma once
// The system's backend: the same calls in a POSIX form (os_posix.cpp) and a Windows form
// (os_windows.cpp), one of which is built. What each call does is said in OsBackend.

#include "os_backend.h"

namespace systemCalls {

std::uint32_t osOpen(const char* path, bool forReading, bool deleteOnClose, OsHandle& handle);
std::uint32_t osOpenTemporary(const char* prefix, OsHandle& handle, std::string& name);
std::uint32_t osMakeTempPath(const char* prefix, std::string& name);
std::uint32_t osClose(OsHandle handle);
// The transfer calls can succeed with `done` below `byteCount` when a read meets the end of the
// file, so callers check both.
std::uint32_t osRead(OsHandle handle, void* buffer, std::size_t byteCount, std::size_t& done);
std::uint32_t osWrite(OsHandle handle, const void* buffer, std::size_t byteCount,
                      std::size_t& done);
std::uint32_t osReadAt(OsHandle handle, std::int64_t position, void* buffer, std::size_t byteCount,
                       std::size_t& done);
std::uint32_t osWriteAt(OsHandle handle, std::int64_t position, const void* buffer,
                        std::size_t byteCount, std::size_t& done);
std::uint32_t osSeek(OsHandle handle, std::int64_t offset, int origin, std::int64_t& newPosition);
std::uint32_t osSize(OsHandle handle, std::int64_t& size);
std::uint32_t osTruncate(OsHandle handle, std::int64_t end);
std::uint32_t osFlush(OsHandle handle);
std::uint32_t osFlushNamed(const char* path);
void osStartWriteBack(OsHandle handle, std::int64_t offset, std::int64_t length);
void osAdviseSequential(OsHandle handle);
// Has no error result: whatever `done` leaves uncovered is the caller's to copy.
void osCopyRange(OsHandle source, std::int64_t from, OsHandle target, std::int64_t to,
                 std::size_t byteCount, std::size_t& done);
bool osSameFile(OsHandle a, OsHandle b);
bool osNameReadable(const char* path);
bool osSameNamedFile(const char* a, const char* b);
std::uint32_t osCreateUnique(const char* prefix, std::string& name);
std::string osErrorText(std::uint32_t error);
std::uint32_t osRemove(const char* path);
std::uint32_t osReplace(const char* from, const char* to);
bool osNameTaken(const char* path);
std::uint32_t osReplaceTarget(const char* path, std::string& target, bool& exists);
std::uint32_t osCopyPermissions(const char* from, OsHandle to);

}  // namespace systemCalls
