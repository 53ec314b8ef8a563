#pragma once
// Whether recordings can share one header: an output of several sources keeps the first one's,
// so a sample of another source means what it meant there only when the channel layout, the
// sample interval and every sampled channel's unit, scale and offset are the same.

#include <string>

#include "abf/abf.h"

// What makes other differ from first, as "cell2.abf records Im at 0.305176 pA per count,
// cell1.abf at 0.610352: their samples cannot share one header."; empty when they can share one.
std::string headerMismatch(const AbfHeader& first, const std::string& firstPath,
                           const AbfHeader& other, const std::string& otherPath);
