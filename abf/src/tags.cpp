// Tags: collected while a file is written, read back by index from it or from a file's tag
// section.
//
// Tag section of an ABF file: `tagTotal` AbfTag records of 64 bytes at block `tagSectionBlock`.
// Older kinds of file: a 4-byte value at the start of the section, then one i32 time per tag and
// no text.
#include <cstring>
#include <new>
#include <vector>

#include "abf_file.h"
#include "le_bytes.h"

namespace {

constexpr std::int64_t kOlderTagTimesAt = 4;
constexpr std::int64_t kOlderTagTimeSize = 4;
// Files before this version carry no tag comments worth showing.
constexpr float kFirstVersionWithTagComments = 1.3f;

void blankComment(AbfTag& tag) { std::memset(tag.tagComment, ' ', sizeof tag.tagComment); }

int readOlderKindTags(AbfFile& file, const AbfHeader& header, std::uint32_t first, AbfTag* buffer,
                      std::uint32_t count, AbfErrorCode* error) {
    std::vector<unsigned char> times;
    try {
        times.resize(std::size_t{count} * kOlderTagTimeSize);
    } catch (const std::bad_alloc&) {
        return failWith(error, kAbfOutOfMemory);
    }
    std::int64_t at = blockOffset(header.tagSectionBlock) + kOlderTagTimesAt +
                      std::int64_t{first} * kOlderTagTimeSize;
    if (!file.file.readAt(at, times.data(), times.size())) {
        file.lastError = kAbfReadError;
        return failWith(error, kAbfTagReadError);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t time = getLe32(times.data() + std::size_t{i} * kOlderTagTimeSize);
        if (time < 0) continue;  // left as the caller had it
        buffer[i].tagTime = time;
        blankComment(buffer[i]);
        buffer[i].tagKind = 0;
        buffer[i].tagVoiceNumber = 0;
    }
    return 1;
}

}  // namespace

int abfAddTag(int fileNumber, AbfHeader* header, const AbfTag* tag, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, error)) return 0;
    if ((file->mode & (FileModeHeaderOnly | FileModeReading)) != 0) {
        return failWith(error, kAbfReadOnly);
    }
    unsigned char record[sizeof(AbfTag)];
    std::memcpy(record, tag, sizeof record);
    if (!spoolAppend(file->tags, record)) {
        file->lastError = kAbfDiskFull;
        return failWith(error, kAbfDiskFull);
    }
    header->tagTotal = static_cast<std::int32_t>(spoolCount(file->tags));
    return 1;
}

int abfReadTags(int fileNumber, const AbfHeader* header, std::uint32_t first, AbfTag* buffer,
                std::uint32_t count, AbfErrorCode* error) {
    AbfFile* file = nullptr;
    if (!lookupFile(fileNumber, &file, error)) return 0;

    if (spoolCount(file->tags) > 0) {
        if (!spoolRead(file->tags, first, buffer, count)) return failWith(error, kAbfTagReadError);
        return 1;
    }

    if (header->tagSectionBlock == 0 || header->tagTotal == 0) return failWith(error, kAbfNoTags);
    if (std::uint64_t{first} + count > static_cast<std::uint32_t>(header->tagTotal)) {
        return failWith(error, kAbfTagReadError);
    }
    if (header->fileType == 1) {
        std::int64_t at = blockOffset(header->tagSectionBlock) +
                          std::int64_t{first} * static_cast<std::int64_t>(sizeof(AbfTag));
        if (!file->file.readAt(at, buffer, std::size_t{count} * sizeof(AbfTag))) {
            file->lastError = kAbfReadError;
            return failWith(error, kAbfTagReadError);
        }
    } else if (!readOlderKindTags(*file, *header, first, buffer, count, error)) {
        return 0;
    }

    if (header->fileVersion < kFirstVersionWithTagComments) {
        for (std::uint32_t i = 0; i < count; ++i) {
            blankComment(buffer[i]);
            buffer[i].tagKind = 0;
            buffer[i].tagVoiceNumber = 0;
        }
    }
    return 1;
}
