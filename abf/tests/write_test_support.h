#pragma once
// Helpers shared by the tests of writing: tags, headers and open files without the read path.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abf_file.h"
#include "testsupport/scratch.h"

namespace writetest {

inline AbfTag makeTag(std::int32_t time, const std::string& comment, std::int16_t kind = 1) {
    AbfTag tag;
    tag.tagTime = time;
    std::memset(tag.tagComment, ' ', sizeof tag.tagComment);
    std::memcpy(tag.tagComment, comment.data(), std::min(comment.size(), sizeof tag.tagComment));
    tag.tagKind = kind;
    tag.tagVoiceNumber = 0;
    return tag;
}

inline bool sameTag(const AbfTag& a, const AbfTag& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline AbfHeader newHeader(std::int16_t mode, std::int16_t dataFormat = 0, int channels = 1,
                           std::int32_t samplesPerSweep = 1000) {
    AbfHeader header{};  // the defaults land differently in a record that reads as 2048 bytes
    abfInitHeader(&header);
    header.operationMode = mode;
    header.dataFormat = dataFormat;
    header.channelCount = static_cast<std::int16_t>(channels);
    for (int i = 0; i < channels; ++i) header.samplingSequence[i] = static_cast<std::int16_t>(i);
    header.samplesPerSweep = samplesPerSweep;
    return header;
}

// Opens a data file for reading without the read path: the raw header comes back as stored.
inline int openRaw(const std::string& path, AbfHeader* header) {
    AbfFile* file = nullptr;
    int number = -1;
    if (!allocateFile(&file, &number, nullptr)) return -1;
    if (!openDataFile(*file, path.c_str(), true)) {
        releaseFile(number);
        return -1;
    }
    std::memset(header, 0, sizeof *header);
    file->file.readAt(0, header, sizeof *header);
    return number;
}

inline AbfFile* fileOf(int number) {
    AbfFile* file = nullptr;
    lookupFile(number, &file, nullptr);
    return file;
}

// Every test starts and ends with an empty file table and no stray temporary file.
struct FileTest : ::testing::Test {
    testsupport::ScratchDir dir;
    void TearDown() override {
        for (int n = 0; n < kMaxOpenFiles; ++n) releaseFile(n);
        EXPECT_TRUE(testsupport::regularFilesIn(testsupport::tempDirectory()).empty());
    }
};

}  // namespace writetest
