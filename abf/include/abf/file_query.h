#pragma once
// Questions about names on disk, answered by the library's file layer, so that the engine asks
// the system nothing itself. Names are UTF-8.

#include <string>

// Whether the name opens for reading; a FIFO of that name is not waited on.
bool abfNameReadable(const std::string& path);
// Whether both names are the same existing file (device and inode; volume serial number and file
// index on Windows), so links and other spellings of a name are caught.
bool abfSameExistingFile(const std::string& a, const std::string& b);
