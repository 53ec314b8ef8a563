#pragma once
// `demo`: small synthetic recordings to try the tool on.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kDefaultDemoDirectory[] = "sweepmix-demo";

// Names of the files the demo writes, in the order written.
std::vector<std::string> demoFileNames();

// Writes the demo recordings into directory (created when missing) and prints their paths.
// Without force an existing file of those names is left alone and nothing is written.
// Returns the ExitStatus.
int runDemoCommand(const std::string& directory, bool force);
