#pragma once
// Reading the header area of a file of one of the two older layouts into an AbfHeader.

#include <cstdint>

#include "abf/abf.h"
#include "os_file.h"

// `file` is positioned at offset 0; `type` is OldRecordingLayout or OldStimulationLayout and
// `legacyFloats` 1 when its parameters are MBF floats (as recognised); `header` is a full
// extended record owned by the caller; `fileSize` the file's size in bytes. On failure stores
// the code through `error` and returns false; the header may then be partly filled.
bool readOldHeader(OsFile& file, std::int16_t type, std::int16_t legacyFloats, AbfHeader& header,
                   std::int64_t fileSize, AbfErrorCode* error);
