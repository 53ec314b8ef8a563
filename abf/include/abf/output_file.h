#pragma once
// An output that is whole or absent: written under a name of its own in the folder of its final
// name, and given the final name in one step only once it is complete. A run that stops on the
// way removes it; a crash leaves at most that file, whose name says what it is. Names are UTF-8.

#include <string>

#include "abf/abf.h"

// Marks the name of an unfinished output: "<final name>.partial-<unique part>".
inline constexpr char kPartialOutputMark[] = ".partial-";

// Creates a new empty file beside finalPath for its unfinished output; partialPath receives its
// name. 0 with 1004 (1025 without handles) when the folder does not take it; `reason` (optional)
// then receives the system's words for why.
int abfCreatePartialFile(const std::string& finalPath, std::string& partialPath,
                         AbfErrorCode* error = nullptr, std::string* reason = nullptr);
// Writes the finished file through to the disk and gives it finalPath in one step, replacing any
// file of that name. 0 with 1015 when the bytes cannot be flushed to the disk, 1004 when the name
// cannot be given; the partial file then stays.
int abfReplaceFile(const std::string& partialPath, const std::string& finalPath,
                   AbfErrorCode* error = nullptr, std::string* reason = nullptr);
// The system's words for the last failure of an open file's reads or writes ("No space left on
// device"), or empty when there is none or no such file.
std::string abfSystemReason(int fileNumber);
// Removes a file (an unfinished output). 0 when it could not be removed.
int abfRemoveFile(const std::string& path);
