/*
 * Ties an open library file number to an object's lifetime, and turns library error codes into
 * one-line messages.
 */
#include "read_file.h"

#include <vector>

#include "platform/batch.h"

std::unique_ptr<ReadFile> ReadFile::open(const std::string& path, AbfErrorCode* error) {
    std::unique_ptr<ReadFile> file(new ReadFile);
    std::uint32_t samples = 0;
    int number = -1;
    if (!abfOpenForReading(path.c_str(), &number, 0, file->header_.get(), &samples,
                           &file->sweepCount_, error)) {
        return nullptr;
    }
    // Set only after a successful open; on failure it stays -1 and the destructor closes nothing.
    file->number_ = number;
    return file;
}

ReadFile::~ReadFile() {
    if (number_ >= 0) abfCloseFile(number_);
}

std::string abfMessage(AbfErrorCode code, const std::string& path) {
    // Leaves room for the path plus the message around it.
    std::vector<char> text(path.size() + 512);
    abfErrorText(code, path.c_str(), text.data(), static_cast<std::uint32_t>(text.size()));
    return batchMessageLine("", text.data());
}
