#pragma once
// A data file open for reading, for C++ callers: closed when the handle goes, so that no path
// out of a function leaves a file number taken.
//
//     AbfReader file(path);
//     if (!file.isOpen()) return fail(abfErrorMessage(file.error(), path));
//     abfReadSweep(file.number(), &file.header(), 1, buffer, &n);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "abf/abf.h"

class AbfReader {
  public:
    AbfReader() = default;
    // Opens as abfOpenForReading does with these flags and pseudo-sweep length (0: the default).
    explicit AbfReader(const std::string& path, std::uint32_t flags = 0,
                       std::uint32_t maxSamples = 0);
    ~AbfReader();
    AbfReader(AbfReader&& other) noexcept;
    AbfReader& operator=(AbfReader&& other) noexcept;
    AbfReader(const AbfReader&) = delete;
    AbfReader& operator=(const AbfReader&) = delete;

    bool isOpen() const { return number_ >= 0; }
    // The library's code of the failed open; 0 while open.
    AbfErrorCode error() const { return error_; }
    int number() const { return number_; }
    // Meaningful while open; the header is kept off the stack, it is large.
    const AbfHeader& header() const { return *header_; }
    std::uint32_t samplesPerChannel() const { return samplesPerChannel_; }
    std::uint32_t sweepCount() const { return sweepCount_; }
    // The sweep the recording ends inside (abfIncompleteSweep), 0 when every sweep is whole.
    std::uint32_t incompleteSweep() const { return incompleteSweep_; }

    // Sweeps first .. first + count - 1 into `buffer` of count × samplesPerSweep samples, sweep
    // k of the run at k × samplesPerSweep, each with the values abfReadSweep gives it (zeros
    // after a short one); `lengths` (optional, count of them) receives their lengths. Sweeps
    // stored back to back go in one read straight into the buffer. 0 with abfReadSweep's code
    // when a sweep cannot be read; the buffer then holds no defined values.
    int readSweeps(std::uint32_t first, std::uint32_t count, void* buffer,
                   std::uint32_t* lengths = nullptr, AbfErrorCode* error = nullptr);

    // Closes now; the code of a failed close, 0 otherwise.
    AbfErrorCode close();

  private:
    int number_ = -1;
    AbfErrorCode error_ = 0;
    std::unique_ptr<AbfHeader> header_ = std::make_unique<AbfHeader>();
    std::uint32_t samplesPerChannel_ = 0;
    std::uint32_t sweepCount_ = 0;
    std::uint32_t incompleteSweep_ = 0;
};

// The library's message for code with the whole file name in it, however long, line breaks as
// the library writes them; the library's fallback text for a code it has no message for.
std::string abfErrorMessage(AbfErrorCode code, std::string_view fileName);

// Whether the library has a message of its own for code.
bool abfHasErrorMessage(AbfErrorCode code);
