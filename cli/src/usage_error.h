#pragma once

#include <stdexcept>
#include <string>

// A bad command line: printed as one line and ends the run with ExitUsage before anything is
// written.
struct UsageError : std::runtime_error {
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};
