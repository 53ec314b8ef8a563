#pragma once
// Profile files: "[section]" lines followed by "key=value" lines. Section and key names compare
// without regard to ASCII case; names and values are taken without surrounding blanks. Lines
// starting with ';' or '#', and lines that are neither, are kept as they are but never match.
// The first matching section and key count. Nothing is cached: every call reads the file, whole,
// through the library's file layer ("abf/whole_file.h"), which also writes it.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The key's value, or the default when the file, the section or the key is missing. A key
// present with an empty value gives the empty text.
std::string profileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, const std::string& file);

// The same into a fixed buffer: cut to buffer.size() - 1 characters and terminated. Returns the
// number of characters stored; with an empty buffer nothing is stored.
std::size_t profileReadString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::span<char> buffer,
                              const std::string& file);

// The value's leading decimal number (blanks and a sign allowed before it, anything after it
// ignored). The default when the key is missing, the value has no digits, or the number does not
// fit an int.
int profileReadInt(std::string_view section, std::string_view key, int defaultValue,
                   const std::string& file);

// Sets the key, creating the file, the section and the key as needed. An existing key is changed
// in place; every other line keeps its bytes and its place. The file is replaced in one step, so
// a failed write leaves the old file whole. Returns 1, or 0 when the file cannot be read or
// written, or when a name or the value would break the line structure (line breaks, a section
// name with ']', a key with '=' or starting with '[', ';' or '#', empty names).
int profileWriteString(std::string_view section, std::string_view key, std::string_view value,
                       const std::string& file);

struct ProfileSetting {
    std::string section;
    std::string key;
    std::string value;
};

// Sets the keys in order as that many profileWriteString calls would, but in one replacement of
// the file: a failed write leaves the old file whole rather than some keys changed. A key that
// profileWriteString would refuse is skipped. Returns the number of keys written, 0 when the file
// cannot be read or written.
int profileWriteStrings(std::span<const ProfileSetting> settings, const std::string& file);

// Writes are never cached, so there is nothing to flush; kept so that callers can say when they
// are done. Returns 1.
int profileFlush(const std::string& file);
