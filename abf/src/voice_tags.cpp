// Write-out of the voice-tag section, with compression through an outside library.
#include "voice_tags.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "abf_file.h"
#include "le_bytes.h"

namespace {

// Moves queued sound recordings into the data file at commit. A block of zeroed descriptors is
// written first to reserve the table; then each recording is appended at the end of the file,
// compressed or copied, and its completed descriptor is written over its reserved slot. Processing
// stops at the first error, and the sound files are deleted whatever the outcome. Cutting a
// half-written section off the data file is left to the caller.
constexpr std::size_t kDataOffsetAt = 4;
constexpr std::size_t kStoredSizeAt = 8;
constexpr std::size_t kWrittenSizeAt = 12;
constexpr std::size_t kCompressionAt = 16;
constexpr std::size_t kCrcAt = 24;
constexpr std::int16_t kCompressed = 1;

constexpr std::size_t kCopyChunk = 8192;
constexpr std::size_t kImplodeWorkSize = 36312;
constexpr unsigned kImplodeBinary = 0;
constexpr unsigned kImplodeDictionary = 2048;

// The outside library's interface.
using ReadCallback = unsigned (*)(char* buffer, unsigned* size, void* param);
using WriteCallback = void (*)(char* buffer, unsigned* size, void* param);
using ImplodeFn = unsigned (*)(ReadCallback, WriteCallback, char* work, void* param, unsigned* mode,
                               unsigned* dictionarySize);
using Crc32Fn = std::uint32_t (*)(char* buffer, unsigned* size, std::uint32_t* previous);

// The unique_ptr calls this only for a non-null handle, so a failed load releases nothing.
struct LibraryCloser {
    void operator()(void* library) const { osFreeLibrary(library); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// State the two callbacks share through the library's param pointer, since plain function pointers
// cannot capture anything. They note failures here and implodeInto examines them once implode has
// returned.
struct ImplodeContext {
    OsFile* sound = nullptr;
    AbfFile* file = nullptr;
    Crc32Fn crc32 = nullptr;
    // The running CRC starts with all bits set and is inverted only when stored, as usual for
    // CRC-32.
    std::uint32_t crc = 0xFFFFFFFFu;
    std::uint64_t bytesWritten = 0;
    bool readFailed = false;
    bool writeFailed = false;
};

// Supplies up to *size bytes, with 0 meaning end of input. After a failure in either callback it
// keeps returning 0, so the compressor gets no more data. A read cut short by the end of the file
// still delivers the bytes it got.
unsigned readSound(char* buffer, unsigned* size, void* param) {
    auto& context = *static_cast<ImplodeContext*>(param);
    if (context.writeFailed || context.readFailed) return 0;
    std::size_t got = 0;
    if (!context.sound->read(buffer, *size, &got) &&
        context.sound->lastOsError != kOsErrorEndOfFile) {
        // A failing disk must not pass for the end of the recording.
        context.readFailed = true;
        return 0;
    }
    if (got > 0) {
        auto n = static_cast<unsigned>(got);
        // Updated chunk by chunk on the raw bytes, before the library compresses them.
        context.crc = context.crc32(buffer, &n, &context.crc);
    }
    return static_cast<unsigned>(got);
}

// The callback returns nothing, so a failed write is remembered in the context; later output is
// then discarded rather than written after a gap.
void writeToDataFile(char* buffer, unsigned* size, void* param) {
    auto& context = *static_cast<ImplodeContext*>(param);
    if (context.writeFailed || !writeOrUndo(*context.file, buffer, *size)) {
        context.writeFailed = true;
        *size = 0;
        return;
    }
    context.bytesWritten += *size;
}

// Compresses the rest of the sound file into the data file at its current position.
AbfErrorCode implodeInto(AbfFile& file, OsFile& sound, const std::string& libraryName,
                         unsigned char* descriptor) {
    LibraryHandle library(osLoadLibrary(libraryName.c_str()));
    if (!library) return kAbfNoCompression;
    auto implode = reinterpret_cast<ImplodeFn>(osLibrarySymbol(library.get(), "implode"));
    auto crc32 = reinterpret_cast<Crc32Fn>(osLibrarySymbol(library.get(), "crc32"));
    if (implode == nullptr || crc32 == nullptr ||
        osLibrarySymbol(library.get(), "explode") == nullptr) {
        return kAbfNoCompression;
    }
    std::unique_ptr<char[]> work(new (std::nothrow) char[kImplodeWorkSize]);
    if (!work) return kAbfOutOfMemory;

    ImplodeContext context;
    context.sound = &sound;
    context.file = &file;
    context.crc32 = crc32;
    unsigned mode = kImplodeBinary;
    unsigned dictionary = kImplodeDictionary;
    unsigned result = implode(readSound, writeToDataFile, work.get(), &context, &mode, &dictionary);
    // The flags are tested before the result because a callback failure looks like an ordinary end
    // of input to the library, which may then report success.
    if (context.writeFailed) return kAbfDiskFull;
    if (context.readFailed) return kAbfTempFileFailed;
    if (result != 0) return kAbfTagReadError;
    // The total is kept in 64 bits so that one too large for the signed 32-bit descriptor field is
    // noticed here instead of wrapping.
    if (context.bytesWritten > std::numeric_limits<std::int32_t>::max()) return kAbfDiskFull;
    putLe32(descriptor + kWrittenSizeAt, static_cast<std::int32_t>(context.bytesWritten));
    putLeU32(descriptor + kCrcAt, ~context.crc);
    return 0;
}

// Copies exactly the number of bytes the descriptor gives, not whatever the sound file holds; a
// file that ends early is an error. A size of 20000 goes over in chunks of 8192, 8192 and 3616.
AbfErrorCode copyInto(AbfFile& file, OsFile& sound, unsigned char* descriptor) {
    std::int32_t size = getLe32(descriptor + kStoredSizeAt);
    if (size < 0) return kAbfTempFileFailed;
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[kCopyChunk]);
    if (!chunk) return kAbfOutOfMemory;
    for (std::int32_t left = size; left > 0;) {
        auto n = static_cast<std::size_t>(left) < kCopyChunk ? static_cast<std::size_t>(left)
                                                             : kCopyChunk;
        if (!sound.read(chunk.get(), n)) return kAbfTempFileFailed;
        if (!writeOrUndo(file, chunk.get(), n)) return kAbfDiskFull;
        left -= static_cast<std::int32_t>(n);
    }
    putLe32(descriptor + kWrittenSizeAt, size);
    return 0;
}

AbfErrorCode writeOneTag(AbfFile& file, PendingVoiceTag& tag, const std::string& libraryName,
                         std::int64_t descriptorPosition) {
    OsFile sound;
    if (!sound.open(tag.soundPath, true)) return kAbfTempFileFailed;
    // With nothing after the offset, compression is turned off before the choice below, so an
    // empty recording does not need the library.
    if (sound.fileSize() == tag.soundOffset) putLe16(tag.descriptor + kCompressionAt, 0);
    if (!sound.seek(tag.soundOffset, OsSeekBegin)) return kAbfTempFileFailed;
    std::int64_t end = 0;
    // Done anew for every tag: writing the previous descriptor addressed the table, and the sound
    // data must follow everything written so far. The end must also fit the signed 32-bit offset
    // field.
    if (!file.file.seek(0, OsSeekEnd, &end) || end > std::numeric_limits<std::int32_t>::max()) {
        return kAbfDiskFull;
    }
    putLe32(tag.descriptor + kDataOffsetAt, static_cast<std::int32_t>(end));
    AbfErrorCode error = getLe16(tag.descriptor + kCompressionAt) == kCompressed
                             ? implodeInto(file, sound, libraryName, tag.descriptor)
                             : copyInto(file, sound, tag.descriptor);
    sound.close();
    if (error != 0) return error;
    // Written last, when the offset, written size and any CRC are known.
    if (!file.file.writeAt(descriptorPosition, tag.descriptor, kVoiceTagDescriptorSize)) {
        return kAbfDiskFull;
    }
    return 0;
}

}  // namespace

// Covers tags that never reached a commit; writeVoiceTagSection empties the list after deleting
// its files.
VoiceTagList::~VoiceTagList() {
    for (const PendingVoiceTag& tag : pending) os().remove(tag.soundPath);
}

int voiceTagAddPending(VoiceTagList& list, const char* soundPath, std::int32_t soundOffset,
                       const unsigned char (&descriptor)[kVoiceTagDescriptorSize]) {
    // A path of kMaxPath characters or more is refused, leaving room for the terminator in the
    // strcpy below. When 0 is returned nothing was queued, so the list will not delete the sound
    // file.
    if (soundPath == nullptr || std::strlen(soundPath) >= kMaxPath) return 0;
    PendingVoiceTag tag;
    std::strcpy(tag.soundPath, soundPath);
    tag.soundOffset = soundOffset;
    std::memcpy(tag.descriptor, descriptor, kVoiceTagDescriptorSize);
    try {
        list.pending.push_back(tag);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Both outputs stay 0 unless the entire section was written, so a failure never reports a partial
// one.
int writeVoiceTagSection(AbfFile& file, std::int32_t* blockOut, std::int32_t* countOut) {
    VoiceTagList& list = file.voiceTags;
    *blockOut = 0;
    *countOut = 0;
    if (list.pending.empty()) return 1;

    auto count = static_cast<std::int32_t>(list.pending.size());
    std::uint32_t block = 0;
    std::vector<unsigned char> zeros;
    bool ok = padToBlock(file, &block) != 0;
    if (ok) {
        try {
            // Reserves the whole table before any sound data: three tags take 96 bytes, so the
            // first recording starts 96 bytes into the block.
            zeros.resize(list.pending.size() * kVoiceTagDescriptorSize);
            ok = writeOrUndo(file, zeros.data(), zeros.size()) != 0;
        } catch (const std::bad_alloc&) {
            file.lastError = kAbfOutOfMemory;
            ok = false;
        }
    }
    for (std::size_t j = 0; ok && j < list.pending.size(); ++j) {
        PendingVoiceTag& tag = list.pending[j];
        tag.error = writeOneTag(file, tag, list.compressionLibrary,
                                blockOffset(static_cast<std::int32_t>(block)) +
                                    static_cast<std::int64_t>(j * kVoiceTagDescriptorSize));
        if (tag.error != 0) {
            file.lastError = tag.error;
            ok = false;
        }
    }
    // Written, failed or dropped: every sound file goes.
    for (const PendingVoiceTag& tag : list.pending) os().remove(tag.soundPath);
    // Cleared on failure too, so the destructor does not remove the same paths again and a later
    // commit does not retry deleted files.
    list.pending.clear();
    if (!ok) return 0;
    *blockOut = static_cast<std::int32_t>(block);
    *countOut = count;
    return 1;
}
