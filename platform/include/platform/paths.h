#pragma once
// Path helpers. Paths use '/' as the separator; on Windows '\' as well, after an optional drive
// ("C:"), and joinPath adds '\' unless the directory is written with '/' only.

#include <cstddef>
#include <string>
#include <string_view>

// directory + '/' + name, without doubling a '/' the directory already ends with;
// an empty directory gives the name alone.
std::string joinPath(std::string_view directory, std::string_view name);

// Offset of the name after the last '/', 0 when there is none.
std::size_t fileNameOffset(std::string_view path);
std::string_view fileNamePart(std::string_view path);
// Everything before the last '/', empty when there is none; "/" for a name in the root.
std::string_view directoryPart(std::string_view path);

bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the directory and its missing parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);
