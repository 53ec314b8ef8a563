#pragma once
// Output names: the source's name with a suffix before its extension, confirmed by the user
// when a file of that name exists.

#include <span>
#include <string>
#include <string_view>

#include "platform/platform.h"

enum OutputNameResult {
    NameChosen,    // outputName stands (new, to be overwritten, or chosen in the save dialog)
    NameGivenUp,   // the file exists and the user would not have it overwritten
    NameIsSource,  // the name is one of the run's sources (a message said so)
};

// Forms the output name next to sourcePath and confirms it. outputName is empty when the user
// gave the output up, or when the name would be one of the run's sources (sourcePaths; a message
// says so), so a source is never written.
OutputNameResult makeOutputName(const std::string& sourcePath, std::string& outputName,
                                WindowHandle owner, std::string_view suffix,
                                std::span<const std::string> sourcePaths);

// Leaves name as it is when no readable file has it or the user agrees to overwrite; otherwise
// replaces it with a name chosen in the save dialog, or empties it when that is cancelled.
void confirmOverwrite(std::string& name, WindowHandle owner);
