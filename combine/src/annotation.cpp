#include "annotation.h"

#include <algorithm>
#include <cstring>

#include "abf/code_page.h"

std::string joinSourceNames(std::span<const SourceFile> sources) {
    std::string names;
    for (const SourceFile& source : sources) {
        if (!names.empty()) names += ',';
        names += source.baseName;
    }
    return names;
}

size_t nextCommentChunk(std::string_view text, std::string& chunk, size_t limit) {
    size_t length = text.size();
    if (length > limit + 1) {
        // A comma at limit, limit - 1, ... down to the first position below 0.8 x limit ends the
        // chunk; without one the chunk stops short of that lowest position.
        size_t above = (limit * 8 + 9) / 10;  // the least position not below 0.8 x limit
        size_t lowest = above > 0 ? above - 1 : 0;
        length = lowest;
        for (size_t p = limit + 1; p-- > lowest;) {
            if (text[p] == ',') {
                length = p + 1;
                break;
            }
        }
    }
    chunk.assign(text.substr(0, std::max<size_t>(length, 1)));
    return chunk.size();
}

void annotateOutput(RunSession& run, int outputFile, AbfHeader& header,
                    std::string_view sourceNames, int32_t time) {
    // The file's text fields hold code page bytes; the field width and the chunks count those.
    const std::string text = windows1252FromUtf8(sourceNames);
    const std::string_view names = text;
    const size_t commentSize = sizeof header.fileComment;
    std::memset(header.fileComment, 0, commentSize);
    std::memcpy(header.fileComment, names.data(), std::min(names.size(), commentSize));

    const std::string nameList(sourceNames);
    AbfTag tag{};
    tag.tagTime = time;
    tag.tagKind = 1;
    tag.tagVoiceNumber = 0;
    std::string chunk;
    for (size_t pos = 0; pos < names.size();) {
        pos += nextCommentChunk(names.substr(pos), chunk, kCommentChunkLimit);
        std::memset(tag.tagComment, 0, sizeof tag.tagComment);
        std::memcpy(tag.tagComment, chunk.data(),
                    std::min(chunk.size(), sizeof tag.tagComment - 1));
        AbfErrorCode code = 0;
        if (!abfAddTag(outputFile, &header, &tag, &code)) run.failWith(code, nameList);
    }
}
