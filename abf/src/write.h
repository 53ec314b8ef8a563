#pragma once
// Internal pieces of writing a file.

#include "abf_file.h"

// Stamps `record` as a current ABF header (signature, version 1.65, ABF kind) and writes it at
// offset 0 of the data file. Fails with 2002; nothing is cut back, the caller restores.
int writeFileHeader(AbfFile& file, AbfHeader& record, AbfErrorCode* error);

// Zeroes every section and count that a file written here does not carry unless it writes it.
void clearSections(AbfHeader& header);
