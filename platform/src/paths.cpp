/*
 * Tests paths and creates directories together with their missing parents.
 */
#include "platform/paths.h"

#include "platform/file_system.h"

bool pathExists(const std::string& path) { return pathKind(path) != PathKindMissing; }

bool isDirectory(const std::string& path) { return pathKind(path) == PathKindDirectory; }

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectory(path)) return true;
    std::string_view parent = directoryPart(path);
    // A path that is its own parent would otherwise recurse without end.
    if (!parent.empty() && parent != path && !makeDirectories(std::string(parent))) return false;
    // The second test accepts a directory that another process created in between.
    return makeDirectory(path) || isDirectory(path);
}
