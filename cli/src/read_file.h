#pragma once
// A data file opened for reading, closed when it goes out of scope.

#include <cstdint>
#include <memory>
#include <string>

#include "abf/abf.h"

class ReadFile {
  public:
    // Opens the file as the engine does (flags 0, default sweep length). On failure returns null
    // and stores the library's code.
    static std::unique_ptr<ReadFile> open(const std::string& path, AbfErrorCode* error);
    ~ReadFile();
    ReadFile(const ReadFile&) = delete;
    ReadFile& operator=(const ReadFile&) = delete;

    int number() const { return number_; }
    const AbfHeader& header() const { return *header_; }
    std::uint32_t sweepCount() const { return sweepCount_; }

  private:
    ReadFile() = default;
    int number_ = -1;
    std::unique_ptr<AbfHeader> header_ = std::make_unique<AbfHeader>();
    std::uint32_t sweepCount_ = 0;
};

// The library's message for the code, naming the file, on one line.
std::string abfMessage(AbfErrorCode code, const std::string& path);
