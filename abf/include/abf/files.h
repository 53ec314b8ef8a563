#pragma once
// Questions about data files by name, answered through the library's file layer (so on every
// system). Names are UTF-8.

#include <string>

// Whether a regular file of that name opens for reading (a FIFO is not waited on).
bool abfCanOpenForReading(const std::string& path);

// Whether both names reach the same regular file that opens for reading (links and other
// spellings included); names that cannot be opened are compared as text.
bool abfSameFile(const std::string& a, const std::string& b);
