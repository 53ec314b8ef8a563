/*
 * Splits profile text into lines and finds section headers and keys among them by line index. The
 * pieces are views into the caller's text, which must outlive them. Each line keeps its ending
 * beside its text, so joining the pairs in order gives the content back byte for byte. Parsing one
 * line and searching the lines are separate: the index from the section search is the starting
 * point of the key search.
 */
#include "profile_lines.h"

namespace {

// Works on ASCII letters alone and ignores the locale, so the bytes of a non-ASCII UTF-8 letter
// pass unchanged and must match exactly.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trimBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    // Blank text ends here, because substr would throw if it were given npos as its start.
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

std::vector<ProfileLine> splitProfileLines(std::string_view content) {
    std::vector<ProfileLine> lines;
    // Content that ends in a newline gives no extra empty line after it, and empty content gives
    // no lines.
    while (!content.empty()) {
        std::size_t newline = content.find('\n');
        if (newline == std::string_view::npos) {
            lines.push_back({content, {}});
            break;
        }
        // For "a\r\nb" the newline is at 2 and textEnd is 1, so the text is "a", the ending
        // "\r\n", and three bytes are removed.
        std::size_t textEnd = newline > 0 && content[newline - 1] == '\r' ? newline - 1 : newline;
        lines.push_back(
            {content.substr(0, textEnd), content.substr(textEnd, newline + 1 - textEnd)});
        content.remove_prefix(newline + 1);
    }
    return lines;
}

std::optional<std::string_view> profileSectionName(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line[0] != '[') return std::nullopt;
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // "[ Main ] x" gives "Main", as text after the first bracket is ignored. "[]" gives an empty
    // name, which is still a header and not nullopt.
    return trimBlanks(line.substr(1, close - 1));
}

std::optional<ProfileEntry> profileEntry(std::string_view line) {
    line = trimBlanks(line);
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') return std::nullopt;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // The first equals sign splits the line, so "a = b=c" has the key "a" and the value "b=c".
    std::string_view key = trimBlanks(line.substr(0, equals));
    if (key.empty()) return std::nullopt;
    return ProfileEntry{key, trimBlanks(line.substr(equals + 1))};
}

bool profileNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

std::optional<std::size_t> findProfileSection(const std::vector<ProfileLine>& lines,
                                              std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::optional<std::string_view> name = profileSectionName(lines[i].text);
        if (name && profileNamesEqual(*name, section)) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> findProfileKey(const std::vector<ProfileLine>& lines,
                                          std::size_t sectionLine, std::string_view key) {
    for (std::size_t i = sectionLine + 1; i < lines.size(); ++i) {
        // A header of whatever name ends the section, so keys under a later section of the same
        // name are not found.
        if (profileSectionName(lines[i].text)) break;
        std::optional<ProfileEntry> entry = profileEntry(lines[i].text);
        if (entry && profileNamesEqual(entry->key, key)) return i;
    }
    return std::nullopt;
}
