/*
 * Passes path questions to the os() backend, answering false itself for an empty path.
 */
#include "abf/file_query.h"

#include "os_backend.h"

bool abfNameReadable(const std::string& path) {
    return !path.empty() && os().nameReadable(path.c_str());
}

bool abfSameExistingFile(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && os().sameNamedFile(a.c_str(), b.c_str());
}
