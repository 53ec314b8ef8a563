// Placeholders until the methods are built; each reports that nothing was written.
#include "methods.h"

int averageFiles(std::span<SourceFile>, WindowHandle, std::string_view) { return 0; }

int subtractBaseline(SourceFile&, int32_t, bool, WindowHandle, std::string_view) { return 0; }

int subtractFiles(SourceFile&, SourceFile&, bool, WindowHandle, std::string_view) { return 0; }

int concatenateFiles(std::span<SourceFile>, WindowHandle, std::string_view) { return 0; }

int reduceToOneChannel(std::span<SourceFile>, WindowHandle, std::string_view) { return 0; }
