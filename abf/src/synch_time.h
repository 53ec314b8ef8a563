#pragma once
// Conversions between samples, synch-time units and milliseconds.
//
// A synch-time unit is `synchTimeUnit` microseconds, or one sample interval when that is 0.

#include <cstdint>

#include "abf/header.h"

// Synch-time units spanned by n samples (all channels counted).
std::uint32_t samplesToSynchUnits(const AbfHeader& header, std::uint32_t samples);

// Samples (all channels counted) spanned by n synch-time units, rounded.
std::uint32_t synchUnitsToSamples(const AbfHeader& header, std::uint32_t units);
