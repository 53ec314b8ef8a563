// The process-wide table of open files, addressed by file number.
#include <array>
#include <memory>
#include <new>

#include "abf_file.h"

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::array<std::unique_ptr<AbfFile>, kMaxOpenFiles>& fileTable() {
    static std::array<std::unique_ptr<AbfFile>, kMaxOpenFiles> table;
    return table;
}

}  // namespace

int failWith(AbfErrorCode* error, AbfErrorCode code) {
    if (error != nullptr) *error = code;
    return 0;
}

// Hands out the lowest free number, so a released number is soon used again. The table keeps
// ownership; *file is a borrowed pointer.
int allocateFile(AbfFile** file, int* number, AbfErrorCode* error) {
    auto& table = fileTable();
    for (int n = 0; n < kMaxOpenFiles; ++n) {
        if (table[n]) continue;
        std::unique_ptr<AbfFile> created(new (std::nothrow) AbfFile);
        if (!created) return failWith(error, kAbfOutOfMemory);
        table[n] = std::move(created);
        if (file != nullptr) *file = table[n].get();
        if (number != nullptr) *number = n;
        return 1;
    }
    return failWith(error, kAbfTooManyFiles);
}

// Destroys the AbfFile, so pointers obtained from lookupFile for this number dangle afterwards. An
// empty slot or a number out of range is ignored.
void releaseFile(int number) {
    if (number < 0 || number >= kMaxOpenFiles) return;
    fileTable()[number].reset();
}

int lookupFile(int number, AbfFile** file, AbfErrorCode* error) {
    if (number < 0 || number >= kMaxOpenFiles || !fileTable()[number]) {
        return failWith(error, kAbfBadFileIndex);
    }
    if (file != nullptr) *file = fileTable()[number].get();
    return 1;
}

int abfCloseFile(int fileNumber, AbfErrorCode* error) {
    // The lookup is there only to report a bad or already closed number, which releaseFile would
    // pass over silently.
    if (!lookupFile(fileNumber, nullptr, error)) return 0;
    releaseFile(fileNumber);
    return 1;
}
