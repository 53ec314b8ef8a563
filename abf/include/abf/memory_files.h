#pragma once
// Files in memory instead of on the disk, for fuzzing and tests: while a MemoryFiles lives, every
// file the library opens, creates, renames or removes, temporary stores included, is a buffer of
// this process, and the disk is not touched. Process-wide, like the fault seam ("abf/io_faults.h"),
// which works on memory files as on the disk. Not for production use.
//
//   MemoryFiles files;
//   files.put("cell.abf", bytes);
//   abfOpenForReading("cell.abf", ...);      // reads the buffer
//   files.bytes("cell-averaged.abf");         // what a method wrote
//
// Names are plain strings: there are no directories, and two spellings of one path are two
// files. A handle of a memory file is never a valid system handle, nor the other way round.
// Scopes may nest; the files go when the outermost one ends.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class MemoryFiles {
  public:
    MemoryFiles();
    ~MemoryFiles();
    MemoryFiles(const MemoryFiles&) = delete;
    MemoryFiles& operator=(const MemoryFiles&) = delete;

    // Creates the file, or replaces its content for every handle open on it.
    void put(const std::string& name, std::span<const std::uint8_t> bytes);
    bool exists(const std::string& name) const;
    // The file's content; empty when there is no such file.
    std::vector<std::uint8_t> bytes(const std::string& name) const;
    bool remove(const std::string& name);
    std::vector<std::string> names() const;  // in order
    // Handles the library has not closed, temporary stores included.
    std::size_t openHandles() const;

    // How the library used the files, for tests of its system calls: the seeks and size
    // queries made on any handle, and the ranges it asked to be written back to the disk.
    struct Calls {
        std::uint64_t seeks = 0;
        std::uint64_t sizeQueries = 0;
    };
    struct Range {
        std::int64_t offset = 0;
        std::int64_t length = 0;
    };
    Calls calls() const;
    std::vector<Range> writeBacks() const;  // in order
    // The next `count` flushes to the disk, of any file, fail with `error` (an errno), as on a
    // device that cannot write back.
    void failFlushes(std::uint32_t count, int error);
    // No file grows beyond `bytes` from now on: a write stores what fits and fails with ENOSPC,
    // as on a full disk, below the fault seam.
    void limitFileBytes(std::size_t bytes);
};
