// Spooled record stores and waveform stores of a file being written.
#include "spool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kCopyChunk = 8192;

// The index is widened before multiplying, so spools beyond 4 GB do not wrap.
std::int64_t recordPosition(const SpooledArray& store, std::uint32_t index) {
    return static_cast<std::int64_t>(index) * store.recordSize;
}

unsigned char* slot(SpooledArray& store, std::uint32_t index) {
    return store.cache.get() + static_cast<std::size_t>(index) * store.recordSize;
}

// Cuts dataFile back to `end`; returns 0 so failure paths can return it.
int cutBack(OsFile& dataFile, std::int64_t end) {
    if (dataFile.seek(end, OsSeekBegin)) dataFile.truncate();
    return 0;
}

}  // namespace

// Drops whatever the store held before. The capacity counts records, not bytes, and a zero size or
// capacity is refused.
int spoolCreate(SpooledArray& store, std::uint32_t recordSize, std::uint32_t capacity) {
    spoolRelease(store);
    std::uint64_t bytes = std::uint64_t{recordSize} * capacity;
    if (bytes == 0 || bytes > SIZE_MAX) return 0;
    store.cache.reset(new (std::nothrow) unsigned char[bytes]());
    if (!store.cache) return 0;
    store.recordSize = recordSize;
    store.capacity = capacity;
    return store.spool.openTemporary("SPL");
}

void spoolRelease(SpooledArray& store) {
    store.spool.close();
    store.cache.reset();
    store.cached = 0;
    store.spilled = 0;
    store.recordSize = 0;
    store.capacity = 0;
}

// Spilled records come first in index order, cached ones after them.
std::uint32_t spoolCount(const SpooledArray& store) { return store.cached + store.spilled; }

// Moves the cached records to the end of the spool file. The cache bytes are not erased: after a
// full cache is flushed, as spoolAppend does it, they remain as copies of the last spilled
// records, which spoolRead uses until new records overwrite them.
int spoolFlush(SpooledArray& store) {
    if (store.cached == 0) return 1;
    std::size_t written = 0;
    if (store.spool.writeAt(recordPosition(store, store.spilled), store.cache.get(),
                            std::size_t{store.cached} * store.recordSize, &written)) {
        store.spilled += store.cached;
        store.cached = 0;
        return 1;
    }
    // Only whole records count as spilled. With 8-byte records and 20 bytes written, k is 2 and
    // the truncate below cuts off the 4 stray bytes. The rotation then turns a cache of A B C D
    // into C D A B, with C and D still cached.
    auto k = static_cast<std::uint32_t>(written / store.recordSize);
    store.spilled += k;
    store.cached -= k;
    if (store.spool.seek(recordPosition(store, store.spilled), OsSeekBegin)) store.spool.truncate();
    // The records still to spill go to the front; the k that reached the file go right behind
    // them, where the stale tail is expected to hold the last spilled records.
    std::rotate(store.cache.get(), slot(store, k), slot(store, store.capacity));
    return 0;
}

int spoolAppend(SpooledArray& store, const void* record) {
    if (!store.cache) return 0;
    // A full cache is spilled by the next append, not by the one that fills it. If the spill
    // fails, the new record is not stored, but the earlier ones all remain readable.
    if (store.cached >= store.capacity && !spoolFlush(store)) return 0;
    std::memcpy(slot(store, store.cached), record, store.recordSize);
    ++store.cached;
    return 1;
}

int spoolRead(SpooledArray& store, std::uint32_t first, void* buffer, std::uint32_t count) {
    std::uint32_t total = spoolCount(store);
    // Comparing with total - first avoids the overflow that first + count could have; the first
    // test keeps the subtraction from wrapping.
    if (first > total || count > total - first) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    auto advance = [&](std::uint32_t n) {
        out += std::size_t{n} * store.recordSize;
        first += n;
        count -= n;
    };
    // Records lie in three ranges: only in the file, spilled but still in the cache's stale tail,
    // and not yet spilled. With capacity 4 and 10 records appended, spilled is 8, cached 2 and
    // tail 2. Records 0 to 5 then come from the file, 6 and 7 from slots 2 and 3, and 8 and 9 from
    // slots 0 and 1.
    std::uint32_t tail = std::min(store.capacity - store.cached, store.spilled);
    std::uint32_t onlyInFile = store.spilled - tail;
    if (count > 0 && first < onlyInFile) {
        std::uint32_t n = std::min(count, onlyInFile - first);
        if (!store.spool.readAt(recordPosition(store, first), out,
                                std::size_t{n} * store.recordSize)) {
            return 0;
        }
        advance(n);
    }
    if (count > 0 && first < store.spilled) {
        std::uint32_t n = std::min(count, store.spilled - first);
        // The stale tail ends at the last slot, so the distance back from spilled is also the
        // distance back from capacity.
        std::memcpy(out, slot(store, store.capacity - (store.spilled - first)),
                    std::size_t{n} * store.recordSize);
        advance(n);
    }
    if (count > 0)
        std::memcpy(out, slot(store, first - store.spilled), std::size_t{count} * store.recordSize);
    return 1;
}

// Writes all records in index order at dataFile's current position. The store's counts do not
// change. On a read or write failure dataFile is cut back to where it started, which also drops
// anything that lay beyond that point.
int spoolWriteTo(SpooledArray& store, OsFile& dataFile) {
    if (spoolCount(store) == 0) return 1;
    std::int64_t start = 0;
    if (!dataFile.position(&start)) return 0;
    std::size_t chunkBytes = std::size_t{store.capacity} * store.recordSize;
    std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[chunkBytes]);
    if (!chunk) return 0;
    // Cache-sized chunks; the last one is shorter when a failed spill left a partial cache.
    for (std::uint32_t done = 0; done < store.spilled;) {
        std::uint32_t n = std::min(store.capacity, store.spilled - done);
        std::size_t bytes = std::size_t{n} * store.recordSize;
        if (!store.spool.readAt(recordPosition(store, done), chunk.get(), bytes) ||
            !dataFile.write(chunk.get(), bytes)) {
            return cutBack(dataFile, start);
        }
        done += n;
    }
    if (store.cached > 0 &&
        !dataFile.write(store.cache.get(), std::size_t{store.cached} * store.recordSize)) {
        return cutBack(dataFile, start);
    }
    return 1;
}

// Only opens an empty temporary file; sweepCount and samplesPerSweep start at 0 and must be set
// before waveformStoreWriteTo copies anything.
int waveformStoreCreate(WaveformStore& store) {
    waveformStoreDestroy(store);
    return store.file.openTemporary("DAC");
}

void waveformStoreDestroy(WaveformStore& store) {
    store.file.close();
    store.sweepCount = 0;
    store.samplesPerSweep = 0;
}

int waveformStoreWriteTo(WaveformStore& store, OsFile& dataFile) {
    if (store.sweepCount == 0) return 1;
    std::int64_t end = 0;
    // Unlike spoolWriteTo, this appends at the end of dataFile wherever its position was, so
    // cutting back on failure removes only what was added here.
    if (!dataFile.seek(0, OsSeekEnd, &end)) return 0;
    // Samples take 2 bytes each. Three sweeps of 5000 samples make 30000 bytes, copied as three
    // chunks of 8192 and one of 5424.
    std::int64_t remaining = std::int64_t{store.sweepCount} * store.samplesPerSweep * 2;
    std::vector<unsigned char> chunk;
    try {
        chunk.resize(kCopyChunk);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (std::int64_t at = 0; remaining > 0;) {
        std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kCopyChunk));
        if (!store.file.readAt(at, chunk.data(), n) || !dataFile.write(chunk.data(), n)) {
            return cutBack(dataFile, end);
        }
        at += static_cast<std::int64_t>(n);
        remaining -= static_cast<std::int64_t>(n);
    }
    return 1;
}
