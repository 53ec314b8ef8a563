/*
 * Reads and changes settings in INI-style text files. Each call loads the whole file, splits it
 * into lines and looks for the section and then the key; nothing is kept between calls. A change
 * replaces or inserts one line and leaves the text of the others alone, comments included. Several
 * settings are applied to the text in memory first and then saved with a single write.
 */
#include "platform/profile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "abf/whole_file.h"
#include "profile_lines.h"

namespace {

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names arrive trimmed.
bool safeNames(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || key.empty()) return false;
    // A line break in any part would spread the entry over two lines, and the second could pass
    // for a setting of its own.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos) return false;
    return key[0] != '[' && key[0] != ';' && key[0] != '#';
}

// The first line that has an ending decides for the lines to be added; a text without any gets
// "\n".
std::string_view lineEndingOf(const std::vector<ProfileLine>& lines) {
    for (const ProfileLine& line : lines) {
        if (!line.ending.empty()) return line.ending;
    }
    return "\n";
}

std::string updatedContent(std::string_view content, std::string_view section, std::string_view key,
                           std::string_view value) {
    std::vector<ProfileLine> lines = splitProfileLines(content);
    std::string_view eol = lineEndingOf(lines);
    std::string keyLine = std::string(key) + "=" + std::string(value);

    std::optional<std::size_t> sectionLine = findProfileSection(lines, section);
    // A missing section goes to the end, after closing an unfinished last line: "a=1" plus key k
    // with value 2 in section S gives "a=1\n[S]\nk=2\n".
    if (!sectionLine) {
        std::string out(content);
        if (!out.empty() && out.back() != '\n') out += eol;
        out += "[" + std::string(section) + "]";
        out += eol;
        out += keyLine;
        out += eol;
        return out;
    }

    std::optional<std::size_t> keyIndex = findProfileKey(lines, *sectionLine, key);
    // A new key goes below the section's last entry, or right below the header if there is none.
    // Blank lines and comments that follow the last entry therefore stay behind it.
    std::size_t insertAfter = *sectionLine;
    if (!keyIndex) {
        for (std::size_t i = *sectionLine + 1; i < lines.size(); ++i) {
            if (profileSectionName(lines[i].text)) break;
            if (profileEntry(lines[i].text)) insertAfter = i;
        }
    } else {
        // Keep the file's own spelling of the key.
        keyLine = std::string(profileEntry(lines[*keyIndex].text)->key) + "=" + std::string(value);
    }

    std::string out;
    out.reserve(content.size() + keyLine.size() + 2);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (keyIndex && i == *keyIndex) {
            out += keyLine;
            // The replaced line keeps its own ending, which may be none at the end of the file.
            out += lines[i].ending;
            continue;
        }
        out += lines[i].text;
        out += lines[i].ending;
        if (!keyIndex && i == insertAfter) {
            // The file's last line may lack an ending, and the new entry would otherwise be glued
            // to it.
            if (lines[i].ending.empty()) out += eol;
            out += keyLine;
            out += eol;
        }
    }
    return out;
}

}  // namespace

std::string profileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, const std::string& file) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    std::string content;
    // A file that cannot be read is treated like one without the key.
    if (!abfReadWholeFile(file, content)) return std::string(defaultValue);
    std::vector<ProfileLine> lines = splitProfileLines(content);
    std::optional<std::size_t> sectionLine = findProfileSection(lines, section);
    if (!sectionLine) return std::string(defaultValue);
    std::optional<std::size_t> keyLine = findProfileKey(lines, *sectionLine, key);
    if (!keyLine) return std::string(defaultValue);
    return std::string(profileEntry(lines[*keyLine].text)->value);
}

std::size_t profileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::span<char> buffer,
                              const std::string& file) {
    if (buffer.empty()) return 0;
    std::string value = profileReadString(section, key, defaultValue, file);
    // One byte is kept for the terminator: a buffer of 8 takes at most 7 characters, and a longer
    // value is cut. The returned count leaves the terminator out.
    std::size_t n = std::min(value.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), value.data(), n);
    buffer[n] = '\0';
    return n;
}

int profileReadInt(std::string_view section, std::string_view key, int defaultValue,
                   const std::string& file) {
    // With an empty default, a missing key and an empty value look alike, and both lead to
    // defaultValue.
    std::string text = profileReadString(section, key, "", file);
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return defaultValue;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    // A digit must follow the sign directly, so "- 5" gives the default. Text after the digits is
    // ignored: "12ms" reads as 12.
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return defaultValue;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value from overflowing. One more than INT_MAX
        // may pass because -2147483648 is valid; the test after the loop turns down the positive
        // 2147483648.
        if (magnitude > std::int64_t{INT_MAX} + 1) return defaultValue;
    }
    std::int64_t number = negative ? -magnitude : magnitude;
    if (number > INT_MAX) return defaultValue;
    return static_cast<int>(number);
}

int profileWriteString(std::string_view section, std::string_view key, std::string_view value,
                       const std::string& file) {
    const ProfileSetting setting{std::string(section), std::string(key), std::string(value)};
    return profileWriteStrings({&setting, 1}, file);
}

int profileWriteStrings(std::span<const ProfileSetting> settings, const std::string& file) {
    if (file.empty()) return 0;
    std::string content;
    bool missing = false;
    // Only a file that does not exist may start out empty. Going on after another read error would
    // replace its contents with just the new settings.
    if (!abfReadWholeFile(file, content, &missing) && !missing) return 0;

    int written = 0;
    for (const ProfileSetting& setting : settings) {
        std::string_view section = trimBlanks(setting.section);
        std::string_view key = trimBlanks(setting.key);
        // An unusable setting is skipped and not counted; the others are still written, so compare
        // the result with the number passed in.
        if (!safeNames(section, key, setting.value)) continue;
        // Each setting works on the text left by the one before, so later ones see a section that
        // was just added.
        content = updatedContent(content, section, key, setting.value);
        ++written;
    }
    // With nothing usable, the file is neither rewritten nor created.
    if (written == 0) return 0;
    return abfWriteWholeFile(file, content) ? written : 0;
}

// Writes are not held back, so there is nothing to flush.
int profileFlush(const std::string&) { return 1; }
