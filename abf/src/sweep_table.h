#pragma once
// Building the sweep table (the file's SynchArray) of a file opened for reading.
//
// Each builder returns 0 on success or the AbfErrorCode of its failure. They run on the
// working header of the open operation, after the header checks.

#include <cstdint>
#include <functional>

#include "abf_file.h"

// Modes 1 and 3: copies the file's synch section, when it has one, into the file's SynchArray.
AbfErrorCode buildFromFileSynch(AbfFile& file, const AbfHeader& header);

// Header facts the sweep readers rely on, beyond what the open steps check by name: samples and
// channels, a sampling sequence that names every channel of a scan (a count beyond its 16
// entries is no recording), sweeps of fixed size of at least one whole scan, and data that start
// after block 0. Whatever the combine methods make of a readable header stays readable under these.
bool holdsUsableRecording(const AbfHeader& header);
// Modes 1 and 3 of ABF files: the reader gives them pseudo-sweeps rather than the sweeps stored.
bool readsPseudoSweeps(const AbfHeader& header);
// The pseudo-sweep length (samples per channel) for a requested length as buildPseudoSweeps
// takes it; 0 when the recording holds less than one scan.
std::uint32_t pseudoSweepLength(const AbfHeader& header, std::uint32_t maxSamples);
// The pseudo-sweeps of that length of a recording without a sweep table.
std::uint32_t pseudoSweepsWithoutTable(const AbfHeader& header, std::uint32_t length);

// Joins entries that follow each other without a gap into one recording and passes it on in
// pieces of at most sweepSamples (all channels), in order.
class PseudoSweepCut {
  public:
    PseudoSweepCut(const AbfHeader& header, std::uint32_t sweepSamples,
                   std::function<void(const SynchEntry&)> emit);
    void add(const SynchEntry& entry);
    // Passes on the last recording.
    void finish();

  private:
    void cut(SynchEntry piece);

    const AbfHeader& header_;
    std::uint32_t sweepSamples_;
    std::function<void(const SynchEntry&)> emit_;
    SynchEntry run_;
    bool started_ = false;
};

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
