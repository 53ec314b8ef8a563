#pragma once
// The parts of a path: the folders and the file name after them. '/' separates on every system;
// on Windows '\' does as well, and a drive ("C:") may stand before a name without a separator.

#include <cstddef>
#include <string>
#include <string_view>

bool isPathSeparator(char c);

// Offset of the name after the last separator (or after the drive), 0 when there is neither.
std::size_t fileNameOffset(std::string_view path);
std::string_view fileNamePart(std::string_view path);
// Everything before the last separator, empty when there is none; the root keeps its separator
// ("/", "C:\").
std::string_view directoryPart(std::string_view path);

// Whether the path names its place without the current folder: it starts with a separator, or on
// Windows with a drive and a separator ("C:\\data", "C:/data"; "C:x" is relative to the drive's
// current folder and is not).
bool isAbsolutePath(std::string_view path);

// directory, a separator, name, without doubling one the directory ends with; an empty directory
// gives the name alone. On Windows the separator is '\' unless the directory is written with '/'
// only.
std::string joinPath(std::string_view directory, std::string_view name);
