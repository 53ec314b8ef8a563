#pragma once
// File names as the engine sees them: the folder separators of this system, and where the name
// after the folders begins.

#include <cstddef>
#include <string_view>

#ifdef _WIN32
inline constexpr char kPathSeparators[] = "/\\";
#else
inline constexpr char kPathSeparators[] = "/";
#endif

// The position of the file name after its folders (0 when there are none).
inline std::size_t fileNameStart(std::string_view path) {
    const std::size_t separator = path.find_last_of(kPathSeparators);
    return separator == std::string_view::npos ? 0 : separator + 1;
}
