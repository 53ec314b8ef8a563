#pragma once
// Converting a file of an older layout, built by the testsupport builder, the way the reader
// does: recognise it, then read and convert its header area.

#include <cstring>
#include <string>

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
