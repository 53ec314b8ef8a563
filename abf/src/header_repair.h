#pragma once
// Repairs of a header read from disk, and the lift of older layouts to the extended one.
// They work on the 6144-byte working copy and never fail.

#include <cstdint>

#include "abf/header.h"

// Fix-ups of an ABF file's header right after its bytes were read; `version` is the file
// version found when the file was recognised. Headers below 1.65 are upgraded, and every header
// comes out stamped as the current layout (the stored fileVersion stays).
void normaliseReadHeader(AbfHeader& header, float version);

// Moves the single-output fields of the older layout into the per-output arrays. Does nothing
// for an ABF header (fileType 1) of version 1.65 or later.
void upgradeOldHeader(AbfHeader& header);

// Version-dependent fixes of a header converted from an older-layout file (below 1.4: text from
// the OEM code page, statistics defaults; below 1.5: external tag type).
void applyVersionFixes(AbfHeader& header);

// yyyymmdd with a two-digit (or three-digit) year made four-digit: below 80 in the 2000s,
// otherwise in the 1900s.
std::int32_t fixTwoDigitYear(std::int32_t date);
