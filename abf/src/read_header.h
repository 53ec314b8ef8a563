#pragma once
// Reading and repairing the header of a data file of any recognised kind.

#include "abf/abf.h"
#include "os_file.h"

// Recognises the file and reads its header into `header`, a 6144-byte working header: ABF files
// are read and normalised (always coming out as version 1.65, fileType 1), older layouts are
// converted. Fails with 2004 (kind not recognised), 2003 (not version 1.x), 2001 (header
// unreadable) or the converter's code.
int readFileHeader(OsFile& file, AbfHeader& header, AbfErrorCode* error);
