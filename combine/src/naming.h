#pragma once
// Output names: the source's name with a suffix before its extension, confirmed by the user
// when a file of that name exists.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "combine/host.h"
#include "combine/run_session.h"

enum OutputNameResult {
    NameChosen,    // outputName stands (new, to be overwritten, or chosen in the save dialog)
    NameGivenUp,   // the file exists and the user would not have it overwritten
    NameIsSource,  // the name is one of the run's sources (a message said so)
};

// Whether the two names reach one file (the names compared when either cannot be looked up).
bool isSameFile(const std::string& a, const std::string& b);

// The rule that a run never writes a source: the index of the source that name reaches, or
// kNoSource.
inline constexpr std::size_t kNoSource = static_cast<std::size_t>(-1);
std::size_t sourceNamed(const std::string& name, std::span<const std::string> sourcePaths);

// Forms the output name next to sourcePath and confirms it. outputName is empty when the user
// gave the output up, or when the name would be one of the run's sources (sourcePaths; a message
// says so), so a source is never written.
OutputNameResult makeOutputName(RunSession& run, const std::string& sourcePath,
                                std::string& outputName, std::string_view suffix,
                                std::span<const std::string> sourcePaths);

// Leaves name as it is when no readable file has it or the host agrees to overwrite; otherwise
// replaces it with the host's other name, or empties it when the host gives the output up.
void confirmOverwrite(std::string& name, CombineHost& host);
