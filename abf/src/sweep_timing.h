#pragma once
// Sweep timing of episodic stimulation: sweeps start at regular intervals, the programmed
// start-to-start time or, when longer, the time one sweep with its conditioning trains and leak
// sub-sweeps takes. All results in microseconds.

#include <cstdint>

#include "abf/header.h"

// 0 outside episodic stimulation (mode 5).
double sweepStartInterval(const AbfHeader& header);
double sweepBlockDuration(const AbfHeader& header);
double sweepDuration(const AbfHeader& header);
// Samples (all channels counted) taken at the first sample interval.
std::uint32_t firstIntervalSamples(const AbfHeader& header);
double trainDuration(const AbfHeader& header, int output);
double leakDuration(const AbfHeader& header, int output);
