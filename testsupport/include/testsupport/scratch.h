#pragma once
// Scratch directories and whole-file helpers for tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/byte_image.h"

namespace testsupport {

// The directory temporary stores go to: $TMPDIR, else /tmp.
std::string tempDirectory();

// Names of the regular files (not directories) directly inside `dir`, sorted.
std::vector<std::string> regularFilesIn(const std::string& dir);

// Entries of /proc/self/fd: compared before and after a run, a descriptor the run leaked.
int openDescriptors();

std::vector<std::uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeFileBytes(const std::string& path, const ByteImage& image);

// A fresh directory inside tempDirectory(), removed with its contents on
// destruction. Being a directory, it never shows in regularFilesIn(tempDirectory()).
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;

  private:
    std::string path_;
};

}  // namespace testsupport
