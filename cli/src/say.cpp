/*
 * Formats failures as single lines on stderr; sayAbout builds on say.
 */
#include "say.h"

#include <cstdio>

#include "abf/reader.h"
#include "platform/batch.h"

void say(std::string_view text) {
    // Keeps earlier output ahead of the message when both streams share a destination.
    std::fflush(stdout);
    std::fprintf(stderr, "sweepmix-batch: %s\n", batchMessageLine("", text).c_str());
}

void sayAbout(std::string_view path, std::string_view text) {
    say(std::string(path) + ": " + std::string(text));
}

std::string libraryText(AbfErrorCode code, const std::string& path) {
    return batchMessageLine("", abfErrorMessage(code, path));
}
