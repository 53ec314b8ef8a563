#pragma once
// The event/gap-free recording layout (file type 2): reading the header areas after the
// parameter block and converting it all into an AbfHeader.
//
// From version 5.1 on the file holds 16 input names of 10 characters at 480, P[96]..P[159] at
// 640 and 16 input units of 8 characters at 896; a tag section at block P[22] (when P[22] >= 3)
// begins with its tag count as a uint16. Earlier versions store P[11] as a plain sample count
// and keep some settings in other parameters (normaliseOldRecording).
//
// Data: the header area is two blocks. Event files have a sweep table of two int16 per sweep:
// from version 5.0 on it follows the data, which start at block 2; before 5.0 it lies at block 2
// and the data follow it. Gap-free files have no sweep table; before 5.0 their data start after
// room for 4 bytes per sweep-length chunk.

#include "abf/abf.h"
#include "old_convert.h"
#include "old_params.h"

struct OsFile;

bool readOldRecordingHeader(OsFile& file, OldParams& p, const OldHeaderText& text,
                            AbfHeader& header, AbfErrorCode* error);

void convertOldRecording(const OldParams& p, const OldTextAreas& areas, const OldHeaderText& text,
                         AbfHeader& header);
