#pragma once
// Where the engine writes: the names the command line prints and checks against the sources.

#include <string>
#include <string_view>

#include "abf/header.h"
#include "combine/source_file.h"

// The source path with the suffix put in before the extension of its file name (appended when
// the name has none), as the engine names its outputs.
std::string outputNameFor(const std::string& sourcePath, std::string_view suffix);

// Channel reduction makes an output for a source with several channels outside continuous mode.
bool reducible(const SourceFile& source);
