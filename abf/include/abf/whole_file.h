#pragma once
// Small files read and written whole: the settings and parameter files. A reader finds the old
// content or the new, never a mix: the new bytes go to a file of their own beside the old one
// ("<name>.partial-<unique part>", with the old file's permissions), reach the disk, and then take
// the name in one step. A write that stops on the way leaves the old file as it was and nothing
// beside it. Names are UTF-8; memory files and the fault seam apply as to every file of the
// library.

#include <cstddef>
#include <string>
#include <string_view>

#include "abf/abf.h"

// Such files are a few kilobytes; anything far larger is not one of them.
inline constexpr std::size_t kMaxWholeFileSize = std::size_t{16} << 20;

// The content of a regular file of at most kMaxWholeFileSize bytes; a FIFO of that name is not
// waited on. 0 otherwise, with `missing` (optional) set when nothing has that name.
int abfReadWholeFile(const std::string& path, std::string& content, bool* missing = nullptr);

// Makes `content` the file's whole content, creating the file when nothing has that name. A
// symbolic link stays and its target is written. 0 with 1004 (1025 without handles) when the name
// is not a regular file this user may write or the new file cannot be made or named, 1015 when its
// bytes cannot be written.
int abfWriteWholeFile(const std::string& path, std::string_view content,
                      AbfErrorCode* error = nullptr);
