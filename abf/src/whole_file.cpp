#include "abf/whole_file.h"

#include "abf/output_file.h"
#include "io_faults.h"
#include "os_backend.h"
#include "os_file.h"

namespace {

// The steps of a replacement besides writing its bytes meet the write seam as writes of no
// bytes, so that a test can make each of them fail.
std::uint32_t stepFault(const std::string& path) {
    const WriteVerdict verdict = checkWriteFault(path.c_str(), 0);
    return verdict.fail ? static_cast<std::uint32_t>(verdict.error) : 0;
}

// Runs the step unless the seam fails it first.
template <typename Step>
std::uint32_t step(const std::string& path, Step run) {
    const std::uint32_t fault = stepFault(path);
    return fault != 0 ? fault : run();
}

AbfErrorCode openCode(std::uint32_t osError) {
    return osError == kOsErrorNoHandles ? kAbfNoFileHandles : kAbfCannotOpenFile;
}

int failed(AbfErrorCode* error, AbfErrorCode code) {
    if (error != nullptr) *error = code;
    return 0;
}

// The new file's bytes and permissions, on the disk before it takes the name. 0 or the code.
AbfErrorCode writePartial(const std::string& partial, std::string_view content,
                          const std::string& permissionsOf) {
    OsFile file;
    if (!file.open(partial.c_str(), false)) return openCode(file.lastOsError);
    bool ok = file.write(content.data(), content.size()) == 1;
    if (ok && !permissionsOf.empty())
        ok = step(partial,
                  [&] { return os().copyPermissions(permissionsOf.c_str(), file.handle); }) == 0;
    if (ok) ok = step(partial, [&] { return os().flush(file.handle); }) == 0;
    ok = file.close() == 1 && ok;
    return ok ? 0 : kAbfDiskFull;
}

}  // namespace

int abfReadWholeFile(const std::string& path, std::string& content, bool* missing) {
    content.clear();
    if (missing != nullptr) *missing = false;
    OsFile file;
    if (!file.open(path.c_str(), true)) {
        if (missing != nullptr) *missing = !os().nameTaken(path.c_str());
        return 0;
    }
    const std::int64_t size = file.fileSize();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxWholeFileSize) return 0;
    content.resize(static_cast<std::size_t>(size));
    if (content.empty()) return 1;
    // A file that shrank meanwhile is being written in place by someone else: no content to
    // build on.
    if (!file.read(content.data(), content.size())) {
        content.clear();
        return 0;
    }
    return 1;
}

int abfWriteWholeFile(const std::string& path, std::string_view content, AbfErrorCode* error) {
    if (path.empty()) return failed(error, kAbfCannotOpenFile);
    std::string target;
    bool exists = false;
    if (const std::uint32_t e = os().replaceTarget(path.c_str(), target, exists); e != 0)
        return failed(error, openCode(e));
    std::string partial;
    if (const std::uint32_t e =
            step(target,
                 [&] { return os().createUnique((target + kPartialOutputMark).c_str(), partial); });
        e != 0)
        return failed(error, openCode(e));
    AbfErrorCode code = writePartial(partial, content, exists ? target : std::string());
    if (code == 0) {
        const std::uint32_t e =
            step(partial, [&] { return os().replace(partial.c_str(), target.c_str()); });
        if (e == 0) return 1;
        code = openCode(e);
    }
    os().remove(partial.c_str());
    return failed(error, code);
}
