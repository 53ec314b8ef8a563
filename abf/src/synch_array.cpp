// The per-file sweep table: a 100-entry window in front of a temporary file.
#include "synch_array.h"

#include <algorithm>
#include <utility>

#include "le_bytes.h"

namespace {

constexpr std::int64_t entryPosition(std::uint32_t index) {
    return static_cast<std::int64_t>(index) * kSynchEntrySize;
}

void encode(const SynchEntry* entries, std::uint32_t count, unsigned char* out) {
    for (std::uint32_t i = 0; i < count; ++i, out += kSynchEntrySize) {
        putLeU32(out, entries[i].start);
        putLeU32(out + 4, entries[i].length);
        putLeU32(out + 8, entries[i].offset);
    }
}

SynchEntry decode(const unsigned char* in) {
    return {getLeU32(in), getLeU32(in + 4), getLeU32(in + 8)};
}

}  // namespace

int SynchArray::create() {
    close();
    return temp.openTemporary("synch");
}

void SynchArray::close() {
    temp.close();
    reading = 0;
    total = 0;
    cachedCount = 0;
    firstCached = 0;
    std::fill(std::begin(cache), std::end(cache), SynchEntry{});
    last = SynchEntry{};
}

// Writes the cached entries after those already in the file. Whatever whole entries reach the
// file move to the end of the window, behind the older ones, so that the last 100 entries stay in
// memory in order (entry firstCached - 1 in slot 99). After a failed write the file is cut back
// to whole entries and the unwritten ones stay cached.
int SynchArray::flush() {
    if (cachedCount == 0) return 1;
    unsigned char bytes[kSynchWindow * kSynchEntrySize];
    encode(cache, cachedCount, bytes);
    std::size_t written = 0;
    bool ok = temp.writeAt(entryPosition(firstCached), bytes, cachedCount * kSynchEntrySize,
                           &written) != 0;
    auto k = ok ? cachedCount : static_cast<std::uint32_t>(written / kSynchEntrySize);
    if (!ok && temp.seek(entryPosition(firstCached + k), OsSeekBegin)) temp.truncate();
    std::rotate(cache, cache + k, cache + kSynchWindow);
    cachedCount -= k;
    firstCached += k;
    return ok ? 1 : 0;
}

int SynchArray::append(std::uint32_t start, std::uint32_t length, std::uint32_t offset) {
    if (reading || !temp.isOpen()) return 0;
    if (cachedCount == kSynchWindow && !flush()) return 0;
    // Offset 0 after the first entry: right after the previous entry's samples.
    last.offset = offset != 0 ? offset : last.offset + last.length * 2;
    last.start = start;
    last.length = length;
    cache[cachedCount++] = last;
    ++total;
    return 1;
}

int SynchArray::extendLast(std::uint32_t samples) {
    if (reading || total == 0) return 0;
    SynchEntry longer = last;
    longer.length += samples;
    if (cachedCount == 0) {
        // Already flushed: the file copy must follow.
        unsigned char bytes[kSynchEntrySize];
        encode(&longer, 1, bytes);
        if (!temp.writeAt(entryPosition(total - 1), bytes, sizeof bytes)) return 0;
        cache[kSynchWindow - 1] = longer;
    } else {
        cache[cachedCount - 1] = longer;
    }
    last = longer;
    return 1;
}

int SynchArray::loadWindow(std::uint32_t index) {
    std::uint32_t start = index - index % kSynchWindow;
    std::uint32_t n = std::min(kSynchWindow, total - start);
    unsigned char bytes[kSynchWindow * kSynchEntrySize];
    if (!temp.readAt(entryPosition(start), bytes, n * kSynchEntrySize)) {
        cachedCount = 0;
        return 0;
    }
    for (std::uint32_t i = 0; i < n; ++i) cache[i] = decode(bytes + i * kSynchEntrySize);
    firstCached = start;
    cachedCount = n;
    return 1;
}

int SynchArray::get(std::uint32_t index, std::uint32_t count, SynchEntry* out) {
    if (index > total || count > total - index) return 0;
    for (std::uint32_t i = index; i < index + count; ++i) {
        if (reading) {
            if (i < firstCached || i >= firstCached + cachedCount) {
                if (!loadWindow(i)) return 0;
            }
            *out++ = cache[i - firstCached];
        } else if (i == total - 1) {
            *out++ = last;
        } else if (total > kSynchWindow && i < total - kSynchWindow) {
            unsigned char bytes[kSynchEntrySize];
            if (!temp.readAt(entryPosition(i), bytes, sizeof bytes)) return 0;
            *out++ = decode(bytes);
        } else if (i < firstCached) {
            *out++ = cache[kSynchWindow - (firstCached - i)];
        } else {
            *out++ = cache[i - firstCached];
        }
    }
    return 1;
}

int SynchArray::switchToReading() {
    if (reading || !temp.isOpen()) return 1;
    int flushed = flush();
    // Entries a failed flush left out are not in the file; reads of them fail from now on.
    firstCached = total;
    cachedCount = 0;
    reading = 1;
    return flushed;
}

void SynchArray::takeOver(SynchArray& other) {
    if (this == &other) return;
    close();
    temp = std::move(other.temp);
    reading = other.reading;
    total = other.total;
    cachedCount = other.cachedCount;
    firstCached = other.firstCached;
    std::copy(std::begin(other.cache), std::end(other.cache), std::begin(cache));
    last = other.last;
    other.close();
}

int SynchArray::writeSection(OsFile& dataFile, std::uint32_t totalSamples, std::uint32_t sampleSize,
                             std::uint32_t* written,
                             const std::function<void(const SynchEntry&)>& each) {
    if (written != nullptr) *written = 0;
    if (sampleSize == 0) return 0;
    if (!reading && !flush()) return 0;
    if (total == 0) return 1;

    std::int64_t end = 0;
    if (!dataFile.seek(0, OsSeekEnd, &end)) return 0;
    auto undo = [&] {
        if (dataFile.seek(end, OsSeekBegin)) dataFile.truncate();
        return 0;
    };

    std::uint32_t pairs = 0;
    bool stopped = false;
    // Larger pieces than the window: a table of a million sweeps in a few hundred writes.
    constexpr std::uint32_t kPiece = 1024;
    for (std::uint32_t first = 0; first < total && !stopped; first += kPiece) {
        std::uint32_t n = std::min(kPiece, total - first);
        unsigned char in[kPiece * kSynchEntrySize];
        if (!temp.readAt(entryPosition(first), in, n * kSynchEntrySize)) return undo();
        unsigned char out[kPiece * kSynchSectionEntrySize];
        std::uint32_t converted = 0;
        for (; converted < n; ++converted) {
            SynchEntry e = decode(in + converted * kSynchEntrySize);
            if (std::uint64_t{e.offset} / sampleSize + e.length > totalSamples) {
                stopped = true;
                break;
            }
            putLeU32(out + converted * kSynchSectionEntrySize, e.start);
            putLeU32(out + converted * kSynchSectionEntrySize + 4, e.length);
            if (each) each(e);
        }
        if (converted > 0 && !dataFile.write(out, converted * kSynchSectionEntrySize)) {
            return undo();
        }
        pairs += converted;
    }
    if (written != nullptr) *written = pairs;
    return 1;
}
