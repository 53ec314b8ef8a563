#pragma once
// Property checks inside fuzz entries: a failure is a finding, so it stops the process loudly
// under libFuzzer and in the replay test alike.

[[noreturn]] void fuzzCheckFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : fuzzCheckFailed(#condition, __FILE__, __LINE__))
