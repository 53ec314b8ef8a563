#pragma once
// Internal pieces of writing a file.

#include <string>

#include "abf_file.h"

// Stamps `record` as a current ABF header (signature, version 1.65, ABF kind) and writes it at
// offset 0 of the data file. Fails with 2002; nothing is cut back, the caller restores.
int writeFileHeader(AbfFile& file, AbfHeader& record, AbfErrorCode* error);

// Zeroes every section and count that a file written here does not carry unless it writes it.
void clearSections(AbfHeader& header);

// Sweep offsets are 32-bit and the sample count a signed 32-bit field.
bool fitsTheFormat(std::uint64_t samples, std::uint32_t bytesPerSample);

// The sweep table and counts of a file being written, once `sampleCount` samples have been
// appended after the file's `sampleCount` ones as a sweep starting at `start` (AppendFlags). 0
// when the table could not grow; the caller then cuts the samples back.
int recordSweep(AbfFile& file, AbfHeader& header, std::uint32_t flags, std::uint32_t start,
                std::uint32_t sampleCount);

// A failed flush of an output: 1015 and the system's words. Returns 0.
int flushFailed(AbfErrorCode* error, std::string* reason, std::uint32_t osError);
// The rename half of abfReplaceFile, for a caller that has flushed the file itself.
int giveFinalName(const std::string& partialPath, const std::string& finalPath, AbfErrorCode* error,
                  std::string* reason);
