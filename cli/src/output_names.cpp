/*
 * Derives output names from source paths and tells which sources channel reduction applies to.
 */
#include "output_names.h"

#include "platform/paths.h"

std::string outputNameFor(const std::string& sourcePath, std::string_view suffix) {
  std::string name = sourcePath;
  std::string::size_type point = name.rfind('.');
  // A point in a directory name is no extension: "run.1/cell" gets the suffix at its end.
  if (point == std::string::npos || point < fileNameOffset(name)) point = name.size();
  name.insert(point, suffix);
  return name;
}

bool reducible(const SourceFile& source) {
  return source.channelCount > 1 && source.operationMode != ModeContinuous;
}
