#pragma once
// Voice tags of a file being written: sound recordings, each in a file of its own, that the
// header commit moves into the data file's voice-tag section. Nothing in this program creates
// one, so the list stays empty and the commit records block 0 and count 0; the write-out for a
// filled list is kept working (and tested) so the section stays well defined.
//
// Voice-tag section: starts on a block boundary; one 32-byte descriptor per tag (tag j at byte
// block * 512 + j * 32), then the sound data of every tag in list order. Descriptor:
//   0  4 bytes  set when the tag was made, carried
//   4  i32      byte offset of the tag's sound data in the data file
//   8  i32      size of the sound data in its own file
//  12  i32      size of the sound data as written into the data file
//  16  i16      0 stored as is, 1 compressed (0 when the sound file holds nothing)
//  18  6 bytes  carried
//  24  u32      CRC-32 of the uncompressed data when compressed, else carried
//  28  4 bytes  carried
//
// Compression goes through an outside library loaded by name for each compressed tag and released
// right after it; its entry points "implode", "explode" and "crc32" must all exist.

#include <cstdint>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "os_file.h"

struct AbfFile;

constexpr std::size_t kVoiceTagDescriptorSize = 32;
#ifdef _WIN32
constexpr const char* kCompressionLibrary = "implode.dll";
#else
constexpr const char* kCompressionLibrary = "libimplode.so";
#endif

struct PendingVoiceTag {
    char soundPath[kMaxPath] = {};
    std::int32_t soundOffset = 0;  // where the sound data begin in that file
    unsigned char descriptor[kVoiceTagDescriptorSize] = {};
    AbfErrorCode error = 0;  // of its write-out
};

// Owns its pending tags and their sound files: a tag that is written, fails or is dropped has its
// sound file deleted.
struct VoiceTagList {
    std::vector<PendingVoiceTag> pending;
    std::string compressionLibrary = kCompressionLibrary;  // name or path given to osLoadLibrary

    VoiceTagList() = default;
    ~VoiceTagList();
    VoiceTagList(const VoiceTagList&) = delete;
    VoiceTagList& operator=(const VoiceTagList&) = delete;
};

// Queues a voice tag whose sound data begin at soundOffset in the file at soundPath. The list
// takes the file over. Only tests fill the list.
int voiceTagAddPending(VoiceTagList& list, const char* soundPath, std::int32_t soundOffset,
                       const unsigned char (&descriptor)[kVoiceTagDescriptorSize]);

// Commit step: an empty list reports block 0 and count 0 and touches nothing. Otherwise the
// section goes at the next block boundary of the data file and the list is emptied. On failure
// the first failing tag's code is in file.lastError, the remaining tags are dropped, and the
// caller restores the data file.
int writeVoiceTagSection(AbfFile& file, std::int32_t* blockOut, std::int32_t* countOut);
