#pragma once
// AbfTag: one tag, 64 bytes, the same in memory and in a file's tag section.

#include <cstddef>
#include <cstdint>

constexpr std::size_t kTagCommentLength = 56;

struct AbfTag {
    std::int32_t tagTime;                // synch-time units, as sweep starts
    char tagComment[kTagCommentLength];  // blank padded, not terminated
    std::int16_t tagKind;                // 1 for tags written by this program
    std::int16_t tagVoiceNumber;         // attached voice tag; 0 here
};

static_assert(sizeof(AbfTag) == 64);
static_assert(offsetof(AbfTag, tagTime) == 0);
static_assert(offsetof(AbfTag, tagComment) == 4);
static_assert(offsetof(AbfTag, tagKind) == 60);
static_assert(offsetof(AbfTag, tagVoiceNumber) == 62);
