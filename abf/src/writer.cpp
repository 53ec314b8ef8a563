/*
 * Keeps one output open under its number until finish, close or discard gives it up. In the
 * whole-or-absent mode the writing goes to a partial file that only finish gives the final name,
 * and a writer destroyed before that deletes it. Moves hand over both the number and the partial
 * name, so two writers never clean up the same output.
 */
#include "abf/writer.h"

#include <utility>

#include "abf/output_file.h"
#include "abf_file.h"
#include "os_backend.h"
#include "write.h"

AbfWriter::AbfWriter(const std::string& path, const AbfHeader& header, std::uint32_t flags,
                     AbfWriteMode mode)
    : path_(path) {
    *header_ = header;
    if (mode == WriteWholeOrAbsent && !abfCreatePartialFile(path, partial_, &error_, &reason_))
        return;
    // In other modes partial_ stays empty and the data go straight to path, where discard leaves
    // them.
    const std::string& target = partial_.empty() ? path : partial_;
    int number = -1;
    if (abfOpenForWriting(target.c_str(), &number, flags, header_.get(), &error_)) {
        number_ = number;
        error_ = 0;
    }
}

AbfWriter::~AbfWriter() { discard(); }

AbfWriter::AbfWriter(AbfWriter&& other) noexcept
    : number_(std::exchange(other.number_, -1)),
      error_(other.error_),
      reason_(std::move(other.reason_)),
      path_(std::move(other.path_)),
      partial_(std::exchange(other.partial_, {})),
      header_(std::exchange(other.header_, std::make_unique<AbfHeader>())),
      sweepCount_(other.sweepCount_) {}

// Whatever this writer had unfinished is closed and its partial file removed before the other's
// state comes in. The headers are swapped, so neither writer is left without one.
AbfWriter& AbfWriter::operator=(AbfWriter&& other) noexcept {
    if (this != &other) {
        discard();
        number_ = std::exchange(other.number_, -1);
        error_ = other.error_;
        reason_ = std::move(other.reason_);
        path_ = std::move(other.path_);
        partial_ = std::exchange(other.partial_, {});
        std::swap(header_, other.header_);
        sweepCount_ = other.sweepCount_;
    }
    return *this;
}

int AbfWriter::commitHeader(AbfErrorCode* error) {
    if (!abfCommitHeader(number_, header_.get(), error)) return 0;
    AbfFile* file = nullptr;
    if (lookupFile(number_, &file, nullptr)) sweepCount_ = file->readableSweeps;
    return 1;
}

int AbfWriter::finish(AbfErrorCode* error, std::string* reason) {
    if (!isOpen()) return failWith(error, kAbfBadFileIndex);
    // Given up before the first step that can fail, so discard cannot close it again. After a
    // failure partial_ is still set, and discard removes that file.
    const int number = std::exchange(number_, -1);
    AbfFile* file = nullptr;
    if (!lookupFile(number, &file, error)) return 0;
    // The bytes reach the disk before the name does. Flushed beside a flush of the writing that
    // may still be under way, so that the two overlap; a failure of that one counts as well, as
    // the system reports a failed write-back only once.
    std::uint32_t failure = file->file.flushAppends() ? 0 : file->file.lastOsError;
    if (failure == 0 && !partial_.empty()) failure = os().flush(file->file.handle);
    // Called even after an earlier failure, but the first failure is the one reported.
    if (!file->file.endWriteBack() && failure == 0) failure = file->file.lastOsError;
    abfCloseFile(number, nullptr);
    if (failure != 0) return flushFailed(error, reason, failure);
    if (partial_.empty()) return 1;
    if (!giveFinalName(partial_, path_, error, reason)) return 0;
    partial_.clear();
    return 1;
}

AbfErrorCode AbfWriter::close() {
    if (number_ < 0) return 0;
    AbfErrorCode code = 0;
    abfCloseFile(std::exchange(number_, -1), &code);
    return code;
}

void AbfWriter::discard() {
    // Closed first, since some systems refuse to delete an open file.
    close();
    if (!partial_.empty()) abfRemoveFile(partial_);
    partial_.clear();
}
