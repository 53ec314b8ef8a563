#pragma once
// Recognising a data file from its first 40 bytes.
//
// ABF files begin with the signature "ABF " followed by the float32 file
// version at offset 4. The two older layouts carry no signature: they begin
// with float32 parameters P[0]..P[9] (P[n] at offset 4n), stored either as
// IEEE single precision or in Microsoft binary format (MBF):
//   P[0] kind (1 stimulation layout; 10, or 0, recording layout)
//   P[1] sampled channels, P[2] samples per sweep, P[8] layout version.

#include <cstddef>
#include <cstdint>

#include "abf/header.h"  // FileType

struct OsFile;

inline constexpr std::size_t kFileTypeProbeBytes = 40;

struct FileTypeInfo {
    std::int16_t type = FileTypeNone;
    float version = 0.0f;           // ABF fileVersion, or P[8] of an older layout
    std::int16_t legacyFloats = 0;  // 1 when the older layout stores MBF floats
};

// Recognises the kind from the first bytes of a file; fewer than 40 bytes
// are never recognised. `info` is reset first and filled when recognised.
bool recogniseFileStart(const std::uint8_t* bytes, std::size_t count, FileTypeInfo& info);

// Reads the first 40 bytes of an open file and recognises them.
bool detectFileType(OsFile& file, FileTypeInfo& info);

// Microsoft binary format single precision to IEEE single precision.
float msbinToIeee(std::uint32_t word);
