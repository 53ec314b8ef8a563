// Placeholder until the older layouts can be converted: such files are refused as not ABF.
#include "abf_file.h"
#include "old_header.h"

bool readOldHeader(OsFile&, std::int16_t, std::int16_t, AbfHeader&, std::int64_t,
                   AbfErrorCode* error) {
    return failWith(error, kAbfNotAbfFile) != 0;
}
