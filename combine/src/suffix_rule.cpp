/*
 * Checks a suffix before it becomes part of an output name, returning the text of the first rule
 * it breaks or an empty string when it may be used.
 */
#include "combine/suffix_rule.h"

#include <algorithm>

#include "abf/path_parts.h"

std::string suffixRefusal(std::string_view suffix) {
    if (suffix.empty())
        return "The file suffix must not be empty: the output would replace its source.";
    if (suffix.size() > kMaxSuffixLength || suffix.find('\0') != std::string_view::npos)
        return "The file suffix is too long: " + std::to_string(suffix.size()) +
               " characters, at most " + std::to_string(kMaxSuffixLength) + ".";
    // The separator that was found is quoted, since more than one character may count as such.
    if (const auto at = std::find_if(suffix.begin(), suffix.end(), isPathSeparator);
        at != suffix.end())
        return std::string("The file suffix must not contain '") + *at +
               "': outputs are written next to their sources.";
    return {};
}
