#include "read_header.h"

#include <cmath>
#include <cstring>

#include "abf_file.h"
#include "file_type.h"
#include "header_repair.h"
#include "old_header.h"

namespace {

// Files below this version have the 2048-byte header.
constexpr float kExtendedHeaderFrom = 1.6f;

}  // namespace

int readFileHeader(OsFile& file, AbfHeader& header, AbfErrorCode* error) {
    FileTypeInfo kind;
    if (!detectFileType(file, kind)) return failWith(error, kAbfUnrecognisedFile);

    const std::int64_t fileSize = file.fileSize();
    if (!file.seek(0, OsSeekBegin)) return failWith(error, kAbfHeaderReadError);

    if (kind.type != FileTypeAbf) {
        return readOldHeader(file, kind.type, kind.legacyFloats, header, fileSize, error) ? 1 : 0;
    }

    if (!(std::trunc(kind.version) == 1.0f)) return failWith(error, kAbfNotAbfFile);

    // The file decides how much header it has. What a 2048-byte header lacks starts empty, so
    // nothing of the caller's earlier record survives into this file's header.
    const std::size_t bytes = kind.version < kExtendedHeaderFrom ? kOldHeaderSize : kHeaderSize;
    std::memset(reinterpret_cast<unsigned char*>(&header) + bytes, 0, kHeaderSize - bytes);
    if (!file.readAt(0, &header, bytes)) return failWith(error, kAbfHeaderReadError);

    normaliseReadHeader(header, kind.version);
    return 1;
}
