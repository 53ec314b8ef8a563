#pragma once
// average, subtract, concat and reduce: the engine's Go on a selection made from the command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum CombineMethod { MethodAverage, MethodSubtract, MethodConcat, MethodReduce };

struct CombineRequest {
  CombineMethod method = MethodConcat;
  std::vector<std::string> arguments;  // FILE[:LIST] each
  std::optional<std::int64_t> baseline;
  bool invert = false;
  std::optional<std::string> suffix;
  bool force = false;
};

// Runs the request and returns its ExitStatus. Usage errors are thrown as UsageError before any
// file is written.
int runCombineCommand(const CombineRequest& request);
