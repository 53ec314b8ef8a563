#pragma once
// PLACEHOLDER: the pending voice-tag list of a file opened for writing. Nothing adds voice tags;
// the real list replaces this file.

#include <cstdint>

struct VoiceTagList {
    std::uint32_t count = 0;
};
