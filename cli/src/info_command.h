#pragma once

#include <string>
#include <vector>

// `info`: what opening each file yields, as aligned text or one JSON array. Returns the
// ExitStatus; a file that cannot be opened is reported and the others are still described.
int runInfoCommand(const std::vector<std::string>& paths, bool json);
