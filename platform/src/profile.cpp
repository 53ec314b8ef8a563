#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "file_fault_hooks.h"
#include "platform/paths.h"
#include "profile_lines.h"
#include "profile_system.h"

namespace {

bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Names arrive trimmed.
bool safeNames(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || key.empty()) return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    if (key.find('=') != std::string_view::npos) return false;
    return key[0] != '[' && key[0] != ';' && key[0] != '#';
}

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
            out += lines[i].ending;
            continue;
        }
        out += lines[i].text;
        out += lines[i].ending;
        if (!keyIndex && i == insertAfter) {
            if (lines[i].ending.empty()) out += eol;
            out += keyLine;
            out += eol;
        }
    }
    return out;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        FileFaultVerdict fault = checkFileFault(FileStepWrite, bytes.size());
        if (fault.fail) {
            if (fault.bytesAllowed > 0)
                (void)!writeProfileBytes(fd, bytes.data(), fault.bytesAllowed);
            errno = fault.error;
            return false;
        }
        long n = writeProfileBytes(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The steps of replacing a file, each with its test fault.
int createTemporary(std::string& pattern) {
    if (FileFaultVerdict fault = checkFileFault(FileStepCreate); fault.fail) {
        errno = fault.error;
        return -1;
    }
    return createProfileTemp(pattern);
}

bool setMode(int fd, unsigned mode) {
    if (checkFileFault(FileStepMode).fail) return false;
    return setProfileMode(fd, mode);
}

bool closeFile(int fd) {
    bool failed = checkFileFault(FileStepClose).fail;
    return closeProfileFile(fd) && !failed;
}

bool renameFile(const std::string& from, const std::string& to) {
    if (checkFileFault(FileStepRename).fail) return false;
    return renameProfile(from, to);
}

// Writes the content beside the target and renames it over the target, so that readers see the
// old file or the new one, never a half-written one.
bool replaceFile(const std::string& target, std::string_view content, unsigned mode) {
    std::string directory(directoryPart(target));
    std::string pattern = joinPath(directory.empty() ? "." : directory,
                                   "." + std::string(fileNamePart(target)) + ".XXXXXX");
    int fd = createTemporary(pattern);
    if (fd < 0) return false;
    bool ok = writeAll(fd, content) && setMode(fd, mode);
    ok = closeFile(fd) && ok;
    ok = ok && renameFile(pattern, target);
    if (!ok) removeProfileTemp(pattern);
    return ok;
}

}  // namespace

std::string profileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, const std::string& file) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    std::optional<std::string> content = readProfileFile(file);
    if (!content) return std::string(defaultValue);
    std::vector<ProfileLine> lines = splitProfileLines(*content);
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
    std::size_t n = std::min(value.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), value.data(), n);
    buffer[n] = '\0';
    return n;
}

int profileReadInt(std::string_view section, std::string_view key, int defaultValue,
                   const std::string& file) {
    std::string text = profileReadString(section, key, "", file);
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos) return defaultValue;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return defaultValue;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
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
    const ProfileTarget place = profileTarget(file);
    if (!place.usable) return 0;
    const std::string& target = place.path;
    std::string content;
    if (place.exists) {
        std::optional<std::string> existing = readProfileFile(target);
        if (!existing) return 0;
        content = std::move(*existing);
    }

    int written = 0;
    for (const ProfileSetting& setting : settings) {
        std::string_view section = trimBlanks(setting.section);
        std::string_view key = trimBlanks(setting.key);
        if (!safeNames(section, key, setting.value)) continue;
        content = updatedContent(content, section, key, setting.value);
        ++written;
    }
    if (written == 0) return 0;
    return replaceFile(target, content, place.mode) ? written : 0;
}

int profileFlush(const std::string&) { return 1; }
