/*
 * Output is written under a temporary name and takes its final name only once complete.
 * abfCreatePartialFile makes a unique file beside the final path, the caller fills it, and
 * abfReplaceFile flushes it and then renames it over the final name. The functions that take error
 * and reason return 1 or 0 and accept null for either.
 */
#include "abf/output_file.h"

#include "abf_file.h"
#include "os_backend.h"
#include "os_file.h"
#include "write.h"

namespace {

// Returns 0 so callers can return it directly. Only running out of handles gets its own code;
// other OS errors become kAbfCannotOpenFile.
int failed(AbfErrorCode* error, std::string* reason, std::uint32_t osError) {
    if (error != nullptr)
        *error = osError == kOsErrorNoHandles ? kAbfNoFileHandles : kAbfCannotOpenFile;
    if (reason != nullptr) *reason = os().errorText(osError);
    return 0;
}

}  // namespace

int abfCreatePartialFile(const std::string& finalPath, std::string& partialPath,
                         AbfErrorCode* error, std::string* reason) {
    // Cleared before finalPath is read, so the two arguments must be different strings. After a
    // failure it stays empty.
    partialPath.clear();
    if (finalPath.empty()) return failed(error, reason, 0);
    const std::string prefix = finalPath + kPartialOutputMark;
    // The library's paths have room for kMaxPath - 1 characters.
    if (prefix.size() + 6 >= kMaxPath) {
        failed(error, reason, 0);
        // Replaces the text that failed() has just stored for OS error 0.
        if (reason != nullptr) *reason = "File name too long";
        return 0;
    }
    std::string name;
    if (const std::uint32_t e = os().createUnique(prefix.c_str(), name); e != 0)
        return failed(error, reason, e);
    partialPath = name;
    return 1;
}

int abfReplaceFile(const std::string& partialPath, const std::string& finalPath,
                   AbfErrorCode* error, std::string* reason) {
    // The bytes reach the disk before the name does, so that a crash cannot leave the final name
    // on a file without them.
    if (const std::uint32_t flushed = os().flushNamed(partialPath.c_str()); flushed != 0)
        return flushFailed(error, reason, flushed);
    return giveFinalName(partialPath, finalPath, error, reason);
}

int flushFailed(AbfErrorCode* error, std::string* reason, std::uint32_t osError) {
    // The code is kAbfDiskFull whatever the OS error was; only the text tells them apart.
    if (error != nullptr) *error = kAbfDiskFull;
    if (reason != nullptr) *reason = os().errorText(osError);
    return 0;
}

int giveFinalName(const std::string& partialPath, const std::string& finalPath, AbfErrorCode* error,
                  std::string* reason) {
    if (const std::uint32_t e = os().replace(partialPath.c_str(), finalPath.c_str()); e != 0)
        return failed(error, reason, e);
    return 1;
}

int abfRemoveFile(const std::string& path) { return os().remove(path.c_str()) == 0 ? 1 : 0; }

std::string abfSystemReason(int fileNumber) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, nullptr)) return {};
    return os().errorText(file->file.lastOsError);
}
