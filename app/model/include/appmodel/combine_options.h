#pragma once
// The combine options as the option dialog, the settings and the parameter files keep them:
// 'Y'/'N' answers and fixed text fields. Go turns them into a CombineRequest (appmodel/go.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "combine/source_file.h"
#include "combine/suffix_rule.h"

inline constexpr std::size_t kSuffixSize = kMaxSuffixLength + 1;
inline constexpr std::size_t kSweepListSize = 2048;

constexpr std::array<char, kSuffixSize> suffixText(std::string_view text) {
    std::array<char, kSuffixSize> buffer{};
    for (std::size_t i = 0; i < text.size() && i + 1 < kSuffixSize; ++i) buffer[i] = text[i];
    return buffer;
}

// A selected file: its facts and the option dialog's field for its sweep list.
struct SelectedFile : SourceFile {
    std::array<char, kSweepListSize> sweepList{};
};

// The engine's facts of each file.
inline std::vector<SourceFile> factsOf(std::span<const SelectedFile> files) {
    return {files.begin(), files.end()};
}

// Defaults are the options' defaults.
struct CombineOptions {
    char subtract = 'N';
    int32_t baselineSweep = 1;
    char invert = 'N';
    char average = 'N';
    char reduce = 'N';
    int32_t fileCount = 0;
    std::span<SelectedFile> files;  // the selection's records, not owned
    std::array<char, kSuffixSize> combinedSuffix = suffixText("-combined");
    std::array<char, kSuffixSize> subtractedSuffix = suffixText("-subtracted");
    std::array<char, kSuffixSize> averagedSuffix = suffixText("-averaged");
    std::array<char, kSuffixSize> reducedSuffix = suffixText("-reduced");
};

inline void setDefaultOptions(CombineOptions& options) { options = CombineOptions{}; }

// The files the options are for: the first fileCount of files (none for a count below 1).
inline std::span<SelectedFile> selectedFiles(const CombineOptions& options) {
    const auto count = static_cast<std::size_t>(options.fileCount < 0 ? 0 : options.fileCount);
    return options.files.first(count < options.files.size() ? count : options.files.size());
}
