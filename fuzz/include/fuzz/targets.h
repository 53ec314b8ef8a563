#pragma once
// Fuzz entry points. Each takes arbitrary bytes, feeds them to one reader of untrusted input and
// aborts, with a line on stderr, when a property that must hold for every input fails. Crashes,
// leaks and undefined behaviour are left to the sanitizers. The same functions run under
// libFuzzer and in the regression test that replays the seeds and the committed corpus.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using FuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    std::string_view name;  // also the corpus folder fuzz/corpus/<name>/
    FuzzEntry run;
};

std::span<const FuzzTarget> fuzzTargets();
// Null for an unknown name.
const FuzzTarget* findFuzzTarget(std::string_view name);

// Starting inputs made by the fixture builders, so that none of them has to be committed.
struct FuzzSeed {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::vector<FuzzSeed> fuzzSeeds(std::string_view target);

void fuzzSweepList(const std::uint8_t* data, std::size_t size);
void fuzzProfile(const std::uint8_t* data, std::size_t size);
void fuzzAbfRead(const std::uint8_t* data, std::size_t size);
void fuzzAbfCopy(const std::uint8_t* data, std::size_t size);
void fuzzCombine(const std::uint8_t* data, std::size_t size);
void fuzzParameters(const std::uint8_t* data, std::size_t size);
void fuzzOldHeader(const std::uint8_t* data, std::size_t size);
