#pragma once
// A sweep list given on the command line, checked against the file it applies to.

#include <cstdint>
#include <string>
#include <vector>

// The sweeps list names in a file of total sweeps. UsageError naming the file, the text, the
// place and the reason when it is not a list or names no sweep.
std::vector<std::uint32_t> sweepsOfArgument(const std::string& path, const std::string& list,
                                            std::int64_t total);
