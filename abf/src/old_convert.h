#pragma once
// Pieces shared by the conversions of the two older layouts: the text read from the fixed
// header area, the working text areas, and the channel defaults of a converted header.
//
// Label area (80 bytes from offset 397): bytes 16..23 hold the units of output 0; versions
// without the units area at 896 keep the units of input entries 0 and 14 in bytes 48..55 and
// those of entries 1 and 15 in bytes 64..71.

#include <cstddef>
#include <cstdint>

#include "abf/header.h"
#include "old_params.h"

inline constexpr std::size_t kOldCommentChars = 77;
inline constexpr std::size_t kOldLabelChars = 80;
inline constexpr std::size_t kOldNameChars = 10;
inline constexpr std::size_t kOldUnitChars = 8;
inline constexpr std::size_t kOldUserListChars = 64;
inline constexpr std::size_t kOldInputEntries = 16;
inline constexpr std::size_t kOldOutputEntries = 4;

// File offsets of the header areas after the comment and the label area.
inline constexpr std::int64_t kOldNamesAt = 480;
inline constexpr std::int64_t kOldUserListAt = 512;
inline constexpr std::int64_t kOldParams80At = 576;
inline constexpr std::int64_t kOldParams96At = 640;
inline constexpr std::int64_t kOldUnitsAt = 896;
inline constexpr std::int32_t kOldDataBlock = 2;  // the header area is two blocks

// The 77-character comment and the label area, as read.
struct OldHeaderText {
    char comment[kOldCommentChars];
    char label[kOldLabelChars];
};
static_assert(sizeof(OldHeaderText) == kOldCommentChars + kOldLabelChars,
              "read as one run of bytes");

struct OldTextAreas {
    char inputUnits[kOldInputEntries][kOldUnitChars];
    char outputUnits[kOldOutputEntries][kOldUnitChars];
    char inputNames[kOldInputEntries][kOldNameChars];
    char userList[kOldUserListChars];
};

// All blank, but for the units of output 0, taken from the label area.
OldTextAreas makeOldTextAreas(const OldHeaderText& text);
// Versions without the units area keep four input units in the label area.
void takeInputUnitsFromLabel(OldTextAreas& areas, const OldHeaderText& text);

// Reads `count` IEEE floats into P[first]..; false on a failed or short read.
struct OsFile;
bool readOldParams(OsFile& file, std::int64_t offset, OldParams& p, int first, int count);

// Resets the whole extended record to the defaults of a new header.
void resetToNewHeader(AbfHeader& header);
// Channel settings that neither layout stores, for all 16 entries.
void setOldChannelDefaults(AbfHeader& header);
// Display offset of a channel from the layout's offset, in the header's units.
float oldDisplayOffset(const AbfHeader& header, float storedOffset, int channel);
