#pragma once
// The episodic-stimulation layout (file type 3): reading the header areas after the parameter
// block and converting it all into an AbfHeader of episodic stimulation (mode 5).
//
// Every version holds a 64-character user list at 512. From version 5.0 on the file also holds
// P[80]..P[95] at 576, P[96]..P[159] at 640 and 16 input units of 8 characters at 896; earlier
// versions keep their waveform and channel settings in other parameters
// (normaliseOldStimulation). The data start at block 2; there is no sweep table.

#include "abf/abf.h"
#include "old_convert.h"
#include "old_params.h"

struct OsFile;

bool readOldStimulationHeader(OsFile& file, OldParams& p, const OldHeaderText& text,
                              AbfHeader& header, AbfErrorCode* error);

void convertOldStimulation(const OldParams& p, const OldTextAreas& areas, const OldHeaderText& text,
                           AbfHeader& header);
