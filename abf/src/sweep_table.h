#pragma once
// Building the sweep table (the file's SynchArray) of a file opened for reading.
//
// Each builder returns 0 on success or the AbfErrorCode of its failure. They run on the
// working header of the open operation, after the header checks.

#include <cstdint>

#include "abf_file.h"

// Modes 1 and 3: copies the file's synch section, when it has one, into the file's SynchArray.
AbfErrorCode buildFromFileSynch(AbfFile& file, const AbfHeader& header);

// Modes 1 and 3: cuts the recording into pseudo-sweeps of `maxSamples` samples per channel (0:
// the default of 8192 / channelCount; 0xFFFFFFFF: as long as possible). Sets samplesPerSweep,
// sweepTotal and maxSamples; the last pseudo-sweep may be shorter.
AbfErrorCode buildPseudoSweeps(AbfFile& file, AbfHeader& header, std::uint32_t& maxSamples);

// ABF modes 2, 4 and 5: the synch section as it stands, or for mode 5 without one, sweeps
// placed back to back.
AbfErrorCode buildFixedLengthSweeps(AbfFile& file, AbfHeader& header);

// Mode 2: trims each overlapping sweep to end where the next begins, or with `keepOverlap`
// gives every sweep its full samplesPerSweep.
AbfErrorCode resolveOverlaps(AbfFile& file, const AbfHeader& header, bool keepOverlap);

// Converted older layouts outside continuous mode: their table of int16 pairs.
AbfErrorCode buildOlderKindSweeps(AbfFile& file, AbfHeader& header);
