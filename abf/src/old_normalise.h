#pragma once
// Brings the parameter block of early versions of the two older layouts into the parameter
// layout of the later versions, so one conversion serves every version.
#include "old_params.h"

// Recording layout before version 5.1. Fails when P[11], the sweep length in samples, is not
// a positive multiple of 512 as an int16; on success P[11] counts 512-sample blocks.
bool normaliseOldRecording(OldParams& p);

// Stimulation layout before version 5.0. Never fails.
void normaliseOldStimulation(OldParams& p);
