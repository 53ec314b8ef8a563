#pragma once

#include <string>

// Shortens a directory path in place to its nearest existing ancestor: while it does not exist,
// drop a trailing '/' and then the last component. Stops at "/" or when no '/' is left.
void trimToExistingPath(std::string& path);
