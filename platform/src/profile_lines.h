#pragma once
// The line model of a profile file, shared by reading and writing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProfileLine {
    std::string_view text;    // without its line ending
    std::string_view ending;  // "\n", "\r\n", or empty for a last line without one
};

struct ProfileEntry {
    std::string_view key;
    std::string_view value;
};

std::vector<ProfileLine> splitProfileLines(std::string_view content);
std::optional<std::string_view> profileSectionName(std::string_view line);
std::optional<ProfileEntry> profileEntry(std::string_view line);
bool profileNamesEqual(std::string_view a, std::string_view b);
std::string_view trimBlanks(std::string_view text);

// Index of the first line of the first section named so, or nullopt.
std::optional<std::size_t> findProfileSection(const std::vector<ProfileLine>& lines,
                                              std::string_view section);
// Index of the key's line inside the section starting at sectionLine, or nullopt.
std::optional<std::size_t> findProfileKey(const std::vector<ProfileLine>& lines,
                                          std::size_t sectionLine, std::string_view key);
