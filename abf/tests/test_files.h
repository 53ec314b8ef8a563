#pragma once
// Shorthands over the shared scratch helpers for the library's own tests.

#include <string>
#include <vector>

#include "testsupport/scratch.h"

using testsupport::ScratchDir;

inline void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    testsupport::writeFileBytes(path, bytes);
}

inline std::vector<unsigned char> readBytes(const std::string& path) {
    return testsupport::readFileBytes(path);
}

// Temporary stores left in the temporary directory whose names begin with prefix.
inline std::vector<std::string> tempFilesStartingWith(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& name : testsupport::regularFilesIn(testsupport::tempDirectory())) {
        if (name.rfind(prefix, 0) == 0) found.push_back(name);
    }
    return found;
}
