// Profile files of arbitrary bytes: read a key, write a key, and check that the write changed
// that key alone.
//
// Input: section NUL key NUL value NUL, then the file's bytes. Missing fields are empty.

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "abf/memory_files.h"
#include "check.h"
#include "fuzz/targets.h"
#include "platform/profile.h"

namespace {

// Settings files are a few kilobytes; larger inputs reach nothing new.
constexpr std::size_t kMaxContent = 16 * 1024;
// Keys compared before and after a write; enough to cover every small input.
constexpr std::size_t kMaxComparedKeys = 64;
constexpr std::string_view kMissing = "\x01missing";

struct ProfileInput {
    std::string section;
    std::string key;
    std::string value;
    std::string content;
};

ProfileInput decode(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    auto field = [&rest]() {
        std::size_t end = rest.find('\0');
        std::string out(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        return out;
    };
    ProfileInput in;
    in.section = field();
    in.key = field();
    in.value = field();
    in.content = std::string(rest);
    return in;
}

std::string_view trimmed(std::string_view s) {
    std::size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    return s.substr(begin, s.find_last_not_of(" \t") - begin + 1);
}

bool sameName(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Line texts without their endings; a final line break opens no other line. Trailing carriage
// returns are dropped too: a last line "k=5\r" that a write completes with "\n" reads as "k=5".
std::vector<std::string_view> lineTexts(std::string_view content) {
    std::vector<std::string_view> lines;
    while (!content.empty()) {
        std::size_t nl = content.find('\n');
        std::string_view line = content.substr(0, nl);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        content.remove_prefix(nl == std::string_view::npos ? content.size() : nl + 1);
    }
    return lines;
}

// A last line "k=v\r\t\r" that a write completes with "\n" ends in a line break after "v\r\t",
// whose blank is then trimmed: the value changes only in returns and blanks at its end.
std::string_view withoutTrailingReturnsAndBlanks(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Candidate (section, key) pairs, found the plain way; the reader decides what they hold.
std::vector<std::pair<std::string, std::string>> candidateKeys(std::string_view content) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    for (std::string_view line : lineTexts(content)) {
        std::string_view t = trimmed(line);
        if (!t.empty() && t[0] == '[') {
            std::size_t close = t.find(']');
            if (close != std::string_view::npos) section = std::string(t.substr(1, close - 1));
            continue;
        }
        std::size_t eq = t.find('=');
        if (eq == std::string_view::npos) continue;
        keys.emplace_back(section, std::string(t.substr(0, eq)));
        if (keys.size() == kMaxComparedKeys) break;
    }
    return keys;
}

std::string fileText(const MemoryFiles& files, const std::string& name) {
    std::vector<std::uint8_t> bytes = files.bytes(name);
    return std::string(bytes.begin(), bytes.end());
}

// The new file is the old one with at most one line replaced and at most two lines added, all
// in one place.
bool changedInOnePlace(std::string_view before, std::string_view after) {
    std::vector<std::string_view> a = lineTexts(before);
    std::vector<std::string_view> b = lineTexts(after);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
           a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
        ++suffix;
    }
    return a.size() - prefix - suffix <= 1 && b.size() - prefix - suffix <= 2;
}

}  // namespace

void fuzzProfile(const std::uint8_t* data, std::size_t size) {
    ProfileInput in = decode(data, size);
    if (in.content.size() > kMaxContent) return;
    MemoryFiles files;
    const std::string file = "settings.ini";
    files.put(file, std::vector<std::uint8_t>(in.content.begin(), in.content.end()));

    std::string value = profileReadString(in.section, in.key, kMissing, file);
    char small[8];
    std::size_t room = 1 + in.value.size() % sizeof small;
    std::size_t stored =
        profileReadString(in.section, in.key, kMissing, std::span(small, room), file);
    FUZZ_CHECK(stored == std::min(value.size(), room - 1));
    FUZZ_CHECK(std::memcmp(small, value.data(), stored) == 0 && small[stored] == '\0');
    profileReadInt(in.section, in.key, 0, file);

    auto others = candidateKeys(in.content);
    std::vector<std::string> othersBefore;
    for (const auto& [section, key] : others) {
        othersBefore.push_back(profileReadString(section, key, kMissing, file));
    }

    int written = profileWriteString(in.section, in.key, in.value, file);
    std::string after = fileText(files, file);
    FUZZ_CHECK(files.names() == std::vector<std::string>{file});
    FUZZ_CHECK(files.openHandles() == 0);
    if (!written) {
        FUZZ_CHECK(after == in.content);
        return;
    }
    FUZZ_CHECK(profileReadString(in.section, in.key, kMissing, file) == trimmed(in.value));
    FUZZ_CHECK(changedInOnePlace(in.content, after));
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (sameName(others[i].first, in.section) && sameName(others[i].second, in.key)) continue;
        FUZZ_CHECK(withoutTrailingReturnsAndBlanks(
                       profileReadString(others[i].first, others[i].second, kMissing, file)) ==
                   withoutTrailingReturnsAndBlanks(othersBefore[i]));
    }

    // Writing the same value again changes nothing.
    FUZZ_CHECK(profileWriteString(in.section, in.key, in.value, file) == 1);
    FUZZ_CHECK(fileText(files, file) == after);
}
