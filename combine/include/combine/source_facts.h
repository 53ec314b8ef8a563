#pragma once
// A source's header facts, read with one open.

#include <span>
#include <string>

#include "abf/abf.h"
#include "combine/source_file.h"

// Fills the record from the file at path (its sweep list left as it is). 1 when read; 0 when the
// open failed, -1 when the close did, with the library's code.
int readSourceFacts(SourceFile& source, const std::string& path, AbfErrorCode* code);

// The engine's refusal of sources that cannot be combined at all (mode, data format), or empty.
// warning receives a text to show that does not refuse them.
std::string sourcesRefusal(std::span<const SourceFile> sources, std::string& warning);
