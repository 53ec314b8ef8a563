#pragma once
// Files of the older layouts, built by the testsupport builder: converted the way the reader
// does (recognise, then read and convert the header area), or opened and read back whole.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "file_type.h"
#include "old_header.h"
#include "os_file.h"
#include "testsupport/old_layout_file.h"
#include "testsupport/scratch.h"

struct OldConversion {
    bool recognised = false;
    bool ok = false;
    AbfErrorCode code = 0;
    AbfHeader header;
};

// Recognises and converts the file at `path`.
inline OldConversion convertOldAt(const std::string& path) {
    OldConversion result;
    std::memset(&result.header, 0, sizeof result.header);
    OsFile file;
    if (!file.open(path.c_str(), true)) return result;
    FileTypeInfo info;
    result.recognised = detectFileType(file, info) && info.type != FileTypeAbf;
    if (!result.recognised) return result;
    result.ok = readOldHeader(file, info.type, info.legacyFloats, result.header, file.fileSize(),
                              &result.code);
    return result;
}

inline OldConversion convertOldBytes(const testsupport::ByteImage& image) {
    testsupport::ScratchDir dir;
    const std::string path = dir.file("old.dat");
    testsupport::writeFileBytes(path, image);
    return convertOldAt(path);
}

inline OldConversion convertOld(const testsupport::OldLayoutFile& file) {
    return convertOldBytes(file.image());
}

inline std::string text(const char* field, std::size_t width) { return std::string(field, width); }
inline std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

struct OldOpened {
    bool ok = false;
    AbfErrorCode code = 0;
    AbfHeader header;
    std::uint32_t sweepCount = 0;
    std::uint32_t maxSamples = 0;
    std::vector<std::vector<std::int16_t>> sweeps;  // each as long as the sweep read
};

// Opens the file through the library and reads every sweep; stops at the first failure.
inline OldOpened openAndReadAll(const std::string& path, std::uint32_t maxSamples = 0) {
    OldOpened result;
    std::memset(&result.header, 0, sizeof result.header);
    int number = -1;
    result.maxSamples = maxSamples;
    if (!abfOpenForReading(path.c_str(), &number, 0, &result.header, &result.maxSamples,
                           &result.sweepCount, &result.code))
        return result;
    const std::int64_t perSweep = result.header.samplesPerSweep;
    if (perSweep <= 0 || perSweep > (1 << 24) || result.header.dataFormat != 0) {
        result.code = -1;  // not a header an opened older file may have
        abfCloseFile(number);
        return result;
    }
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(perSweep));
    for (std::uint32_t s = 1; s <= result.sweepCount; ++s) {
        std::uint32_t count = 0;
        if (!abfReadSweep(number, &result.header, s, buffer.data(), &count, &result.code)) {
            abfCloseFile(number);
            return result;
        }
        result.sweeps.emplace_back(buffer.begin(),
                                   buffer.begin() + std::min<std::int64_t>(count, perSweep));
    }
    abfCloseFile(number);
    result.ok = true;
    return result;
}
