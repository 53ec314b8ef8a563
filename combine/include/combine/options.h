#pragma once
// The combine options: what a method reads besides its files and suffix.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "combine/source_file.h"

inline constexpr size_t kSuffixSize = 128;

constexpr std::array<char, kSuffixSize> suffixText(std::string_view text) {
    std::array<char, kSuffixSize> buffer{};
    for (size_t i = 0; i < text.size() && i + 1 < kSuffixSize; ++i) buffer[i] = text[i];
    return buffer;
}

// Defaults are the options' defaults.
struct CombineOptions {
    char subtract = 'N';
    int32_t baselineSweep = 1;
    char invert = 'N';
    char average = 'N';
    char reduce = 'N';
    int32_t fileCount = 0;
    std::span<SourceFile> files;  // the selection's records, not owned
    std::array<char, kSuffixSize> combinedSuffix = suffixText("-combined");
    std::array<char, kSuffixSize> subtractedSuffix = suffixText("-subtracted");
    std::array<char, kSuffixSize> averagedSuffix = suffixText("-averaged");
    std::array<char, kSuffixSize> reducedSuffix = suffixText("-reduced");
};

void setDefaultOptions(CombineOptions& options);

// The files the options are for: the first fileCount of files (none for a count below 1).
inline std::span<SourceFile> selectedFiles(const CombineOptions& options) {
    const auto count = static_cast<std::size_t>(options.fileCount < 0 ? 0 : options.fileCount);
    return options.files.first(count < options.files.size() ? count : options.files.size());
}
