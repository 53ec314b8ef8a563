#pragma once
// An input held in an anonymous in-memory file (memfd_create), which the library opens by its
// /proc/self/fd path like any other: no directory entry is made and removed for every input,
// which makes a fuzz run several times faster than files in a scratch directory.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class MemoryFile {
  public:
    // Empty when bytes is null; check ok().
    explicit MemoryFile(std::span<const std::uint8_t> bytes = {});
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The present content, as a check that nothing was written to it.
    std::vector<std::uint8_t> bytes() const;

  private:
    int fd_ = -1;
    std::string path_;
};
