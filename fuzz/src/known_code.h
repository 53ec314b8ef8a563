#pragma once
// Whether the library has a message for an error code. Asked for every failed read of every
// input, and the answer never changes, so each code's answer is kept after the first time.

#include "abf/abf.h"

bool knownAbfCode(AbfErrorCode code);
