#pragma once
// Questions to the file system, for the engine and the command line. Names are UTF-8.

#include <string>

enum PathKind {
    PathKindMissing,    // nothing of that name (or it cannot be looked at: see `why`)
    PathKindFile,       // a regular file
    PathKindDirectory,  // a directory
    PathKindOther,      // a device, FIFO, socket
};

// What the name is, following symbolic links. When it cannot be told, PathKindMissing and, in
// `why`, "no such file" or the system's reason.
PathKind pathKind(const std::string& path, std::string* why = nullptr);
// Whether anything has that name, a dangling symbolic link included.
bool nameTaken(const std::string& path);
// Whether the file opens for reading, without waiting on a FIFO; `why` says why not.
bool canOpenForReading(const std::string& path, std::string* why = nullptr);
// Creates a new, empty file only this user may read, named `prefix` and a unique part, in
// `directory`; its name, or empty when it cannot be made.
std::string createPrivateFile(const std::string& directory, const std::string& prefix);
bool removeFile(const std::string& path);
// Creates one directory; false with `parentMissing` set when its parent does not exist.
bool makeDirectory(const std::string& path, bool* parentMissing = nullptr);
