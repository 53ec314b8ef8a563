#pragma once
// Source arguments of the form FILE[:LIST].

#include <optional>
#include <string>

struct SourceArgument {
    std::string path;
    std::optional<std::string> sweepList;  // the text after the colon, as given
};

// An argument that names an existing file as a whole is that file, colon or not; otherwise the
// text after its last colon is the sweep list. The file must be a readable regular file;
// UsageError otherwise, naming it.
SourceArgument parseSourceArgument(const std::string& argument);

// UsageError unless path names a regular file that can be opened for reading.
void requireReadableFile(const std::string& path);
