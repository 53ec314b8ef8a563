#pragma once
// A data file open for writing, for C++ callers: closed when the handle goes, so that no path
// out of a function leaves a file number taken. An output written whole or absent goes under a
// partial name beside its final name (abf/output_file.h), takes that name at finish() and is
// removed if the handle goes first.
//
//     AbfWriter out(path, header, BufferedWrites, WriteWholeOrAbsent);
//     if (!out.isOpen()) return fail(abfErrorMessage(out.error(), path), out.reason());
//     abfAppendSweep(out.number(), &out.header(), 0, samples, start, n);
//     if (!out.commitHeader(&code) || !out.finish(&code, &reason)) return fail(...);

#include <cstdint>
#include <memory>
#include <string>

#include "abf/abf.h"

enum AbfWriteMode {
    WriteInPlace,        // the file at the path itself
    WriteWholeOrAbsent,  // a partial file that takes the path at finish()
};

class AbfWriter {
  public:
    AbfWriter() = default;
    // Opens as abfOpenForWriting does with these flags and a copy of header.
    AbfWriter(const std::string& path, const AbfHeader& header, std::uint32_t flags = 0,
              AbfWriteMode mode = WriteInPlace);
    ~AbfWriter();
    AbfWriter(AbfWriter&& other) noexcept;
    AbfWriter& operator=(AbfWriter&& other) noexcept;
    AbfWriter(const AbfWriter&) = delete;
    AbfWriter& operator=(const AbfWriter&) = delete;

    bool isOpen() const { return number_ >= 0; }
    // The library's code of the failed open; 0 while open.
    AbfErrorCode error() const { return error_; }
    // The system's words for why a partial file could not be made, or empty.
    const std::string& reason() const { return reason_; }
    int number() const { return number_; }
    const std::string& path() const { return path_; }
    // The header the library's write calls keep up to date; kept off the stack, it is large.
    AbfHeader& header() { return *header_; }

    // abfCommitHeader on the handle's header; on success sweepCount() holds the sweeps a reader
    // will find in the file.
    int commitHeader(AbfErrorCode* error = nullptr);
    // Closes the file and, written whole or absent, gives it its final name (replacing a file of
    // that name). 0 with the library's code, and for a failed flush or rename the system's words;
    // a partial file is then removed when the handle goes.
    int finish(AbfErrorCode* error = nullptr, std::string* reason = nullptr);
    // Closes now without naming: the code of a failed close, 0 otherwise.
    AbfErrorCode close();

    // The sweeps a reader finds in the file as last committed: those stored, or the pseudo-sweeps
    // of the default length where it reads them; 0 before a commit.
    std::uint32_t sweepCount() const { return sweepCount_; }

  private:
    void discard();

    int number_ = -1;
    AbfErrorCode error_ = 0;
    std::string reason_;
    std::string path_;
    std::string partial_;  // written whole or absent: the file being written, until it is named
    std::unique_ptr<AbfHeader> header_ = std::make_unique<AbfHeader>();
    std::uint32_t sweepCount_ = 0;
};
