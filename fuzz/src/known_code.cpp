/*
 * Asks abfErrorText about a code on first sight only and answers repeats from a static map.
 */
#include "known_code.h"

#include <unordered_map>

bool knownAbfCode(AbfErrorCode code) {
    static std::unordered_map<AbfErrorCode, bool> known;
    auto [it, added] = known.try_emplace(code, false);
    if (added) {
        char text[256];
        it->second = abfErrorText(code, "file", text, sizeof text) == 1;
    }
    return it->second;
}
