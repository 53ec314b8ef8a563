#pragma once
// Every output records the base names of its sources in its file comment and in comment tags.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "abf/abf.h"
#include "combine/run_session.h"
#include "combine/source_file.h"

inline constexpr size_t kCommentChunkLimit = 54;

// The base names joined with "," and no blanks.
std::string joinSourceNames(std::span<const SourceFile> sources);

// Takes the next tag comment from the front of text: the whole text when it holds at most
// limit + 1 characters, else up to a comma near the limit, else the first 0.8 x limit
// characters. Returns the number of characters taken (at least 1 for a non-empty text).
size_t nextCommentChunk(std::string_view text, std::string& chunk, size_t limit);

// UTF-8 names, as code page 1252 text, into the header's file comment (cut at 128 bytes) and
// into comment tags at time, one per chunk. A tag that cannot be added is reported (naming the
// UTF-8 list) and the next chunk is tried.
void annotateOutput(RunSession& run, int outputFile, AbfHeader& header,
                    std::string_view sourceNames, int32_t time);
