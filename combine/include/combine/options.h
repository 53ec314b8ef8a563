#pragma once
// The combine options and the option dialog's item table built from them.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "combine/source_file.h"
#include "paramdlg/dialog_spec.h"

inline constexpr size_t kSuffixSize = 128;
inline constexpr size_t kOptionItemSlots = 44;
inline constexpr size_t kMaxOptionPages = 4;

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

// Storage of the option table that buildOptionTable installs into the option dialog.
struct OptionTable {
    std::array<DialogItem, kOptionItemSlots> items{};
    std::array<uint32_t, kMaxOptionPages + 1> pageSizes{};  // [0] page count, then the sizes
    std::array<const char*, kMaxOptionPages> pageNames{};
};

void setDefaultOptions(CombineOptions& options);

// Fills the table for options.fileCount files (method page, one sweep-list item for each of the
// first ten files, suffix page) and installs it into the dialog.
void buildOptionTable(DialogSpec& dialog, CombineOptions& options, OptionTable& table);
