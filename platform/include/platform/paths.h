#pragma once
// Paths on disk; their parts come from the library's splitter.

#include <string>

#include "abf/path_parts.h"

bool pathExists(const std::string& path);
bool isDirectory(const std::string& path);
// Creates the directory and its missing parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);
