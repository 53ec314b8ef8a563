/*
 * Tests a table of entries (start, length, offset) that is built by appending and later read
 * through a cache of 100 entries in front of a temporary file of 12-byte records. Appending spills
 * the cache when it is full; switchToReading flushes the rest and ends appending, after which
 * lookups load whole windows. writeSection copies starts and lengths to a data file, and the
 * section reader fetches such pairs back through windows of its own. Injected faults check what
 * survives a write that stops partway.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "abf_file.h"
#include "test_files.h"

namespace {

// Entry 5 is {53, 1005, 20000}. Only entry 0 has offset 0, the value that append takes to mean
// "follow the previous entry".
SynchEntry entryFor(std::uint32_t i) { return {i * 10 + 3, 1000 + i % 7, i * 4000}; }

void appendEntries(SynchArray& array, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t i = from; i < to; ++i) {
        SynchEntry e = entryFor(i);
        ASSERT_EQ(array.append(e.start, e.length, e.offset == 0 ? 0 : e.offset), 1) << i;
    }
}

SynchEntry getOne(SynchArray& array, std::uint32_t index, int* ok = nullptr) {
    SynchEntry e{0xdead, 0xdead, 0xdead};
    int result = array.get(index, 1, &e);
    if (ok != nullptr) *ok = result;
    return e;
}

std::vector<unsigned char> le32Pairs(
    const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
    std::vector<unsigned char> bytes(pairs.size() * 8);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        std::memcpy(&bytes[i * 8], &pairs[i].first, 4);
        std::memcpy(&bytes[i * 8 + 4], &pairs[i].second, 4);
    }
    return bytes;
}

TEST(SynchArray, AppendingServesEveryEntryFromFileCacheOrLast) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    appendEntries(array, 0, 250);
    EXPECT_EQ(array.count(), 250u);
    // The indices sit on the edges: 0 to 149 come from the file, 150 to 199 from slots 50 to 99
    // that the third filling has not yet overwritten, 200 to 249 from slots 0 to 49.
    for (std::uint32_t i : {0u, 120u, 149u, 150u, 180u, 199u, 200u, 220u, 249u}) {
        int ok = 0;
        EXPECT_EQ(getOne(array, i, &ok), entryFor(i)) << i;
        EXPECT_EQ(ok, 1);
    }
    std::vector<SynchEntry> all(250);
    ASSERT_EQ(array.get(0, 250, all.data()), 1);
    for (std::uint32_t i = 0; i < 250; ++i) EXPECT_EQ(all[i], entryFor(i)) << i;

    // The last 100 are in memory: the live cache from slot 0, the stale tail of the last spill
    // behind it.
    EXPECT_EQ(array.firstCached, 200u);
    EXPECT_EQ(array.cache[20], entryFor(220));
    EXPECT_EQ(array.cache[80], entryFor(180));
    int ok = 1;
    getOne(array, 250, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(array.get(249, 2, all.data()), 0);
    EXPECT_EQ(array.get(0xFFFFFFFFu, 2, all.data()), 0);
}

TEST(SynchArray, ReadingLoadsWindowsOfAHundred) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    appendEntries(array, 0, 250);
    ASSERT_EQ(array.switchToReading(), 1);
    EXPECT_EQ(array.reading, 1u);
    // Windows begin at multiples of 100: entry 199 loads 100 to 199, and 200 loads the last
    // window, which has just 50 entries.
    EXPECT_EQ(getOne(array, 199), entryFor(199));
    EXPECT_EQ(array.firstCached, 100u);
    EXPECT_EQ(array.cachedCount, 100u);
    EXPECT_EQ(getOne(array, 200), entryFor(200));
    EXPECT_EQ(array.firstCached, 200u);
    EXPECT_EQ(array.cachedCount, 50u);
    EXPECT_EQ(getOne(array, 3), entryFor(3));

    // Walking the table in order reads the temporary file once per window.
    getOne(array, 249);
    // The read of entry 249 above leaves the last window loaded, so the walk has to load all
    // three. With the first window still in memory it would count two reads.
    ScopedIoFault counter;
    // The limit is never reached in this test, so no read fails and the fault only counts.
    counter.failRead(0xFFFFFFFFu, "synch");
    for (std::uint32_t i = 0; i < 250; ++i) ASSERT_EQ(getOne(array, i), entryFor(i));
    EXPECT_EQ(ioReadCount(), 3u);

    std::vector<SynchEntry> all(250);
    ASSERT_EQ(array.get(0, 250, all.data()), 1);
    for (std::uint32_t i = 0; i < 250; ++i) EXPECT_EQ(all[i], entryFor(i)) << i;
    EXPECT_EQ(array.append(1, 1, 1), 0);    // no appending after the switch
    EXPECT_EQ(array.switchToReading(), 1);  // again: nothing happens
}

TEST(SynchArray, ZeroOffsetFollowsThePreviousEntry) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    ASSERT_EQ(array.append(0, 1000, 0), 1);
    // A zero offset resolves to the previous offset plus its length at 2 bytes a sample: 0 + 1000
    // * 2 = 2000. A non-zero offset, as the 7 below, is stored as given.
    ASSERT_EQ(array.append(5000, 10, 0), 1);
    ASSERT_EQ(array.append(9000, 10, 7), 1);
    EXPECT_EQ(getOne(array, 0), (SynchEntry{0, 1000, 0}));
    EXPECT_EQ(getOne(array, 1), (SynchEntry{5000, 10, 2000}));
    EXPECT_EQ(getOne(array, 2), (SynchEntry{9000, 10, 7}));
}

TEST(SynchArray, ExtendLastLengthensTheLastEntryWhereverItIs) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    EXPECT_EQ(array.extendLast(5), 0);  // nothing to extend
    ASSERT_EQ(array.append(10, 1000, 0), 1);
    ASSERT_EQ(array.extendLast(500), 1);
    EXPECT_EQ(array.count(), 1u);
    EXPECT_EQ(getOne(array, 0), (SynchEntry{10, 1500, 0}));

    // After a section write flushed everything, the extension must reach the file too.
    ScratchDir dir;
    OsFile data;
    ASSERT_EQ(data.open(dir.file("d.abf").c_str(), false), 1);
    std::uint32_t written = 0;
    ASSERT_EQ(array.writeSection(data, 100000, 2, &written), 1);
    ASSERT_EQ(array.extendLast(100), 1);
    ASSERT_EQ(array.switchToReading(), 1);
    EXPECT_EQ(getOne(array, 0), (SynchEntry{10, 1600, 0}));
}

TEST(SynchArray, WriteSectionStopsAtTheFirstEntryBeyondTheSamples) {
    struct Case {
        // An entry ends at offset / sampleSize + length samples. For the third that is 4000 / 2 +
        // 1000 = 3000, which fits in 3000 but not in 2999; with 4-byte samples 8000 / 4 + 1000
        // gives the same. In the last case entry 179 ends at 180000 and entry 180 at 181000,
        // beyond 180005, so 180 pairs go out.
        std::uint32_t totalSamples, sampleSize, entries, expectedPairs;
    } cases[] = {
        {2999, 2, 3, 2},  // third entry ends at 3000
        {3000, 2, 3, 3},
        {3000, 4, 3, 3},
        {0, 2, 3, 0},
        {250 * 1000, 2, 250, 250},  // more than one chunk
        {180 * 1000 + 5, 2, 250, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalSamples);
        SynchArray array;
        ASSERT_EQ(array.create(), 1);
        std::vector<std::pair<std::int32_t, std::int32_t>> expected;
        for (std::uint32_t i = 0; i < c.entries; ++i) {
            // Entry 1 starts at 0xFFFFFFFF, which comes out as -1 in the signed pair: the start is
            // written bit for bit and plays no part in the limit.
            std::uint32_t start = i == 1 ? 0xFFFFFFFFu : i * 3;
            ASSERT_EQ(array.append(start, 1000, i * 1000 * c.sampleSize), 1);
            if (i < c.expectedPairs) expected.push_back({static_cast<std::int32_t>(start), 1000});
        }
        ScratchDir dir;
        OsFile data;
        ASSERT_EQ(data.open(dir.file("s.abf").c_str(), false), 1);
        ASSERT_EQ(data.write("head", 4), 1);
        std::uint32_t written = 99;
        ASSERT_EQ(array.writeSection(data, c.totalSamples, c.sampleSize, &written), 1);
        EXPECT_EQ(written, c.expectedPairs);
        auto bytes = readBytes(dir.file("s.abf"));
        auto pairs = le32Pairs(expected);
        pairs.insert(pairs.begin(), {'h', 'e', 'a', 'd'});
        EXPECT_EQ(bytes, pairs);
    }
}

TEST(SynchArray, AppendingGoesOnAfterASectionWrite) {
    // A section write flushes a part-filled cache; every entry must still be served correctly.
    for (std::uint32_t before : {30u, 150u}) {
        SCOPED_TRACE(before);
        SynchArray array;
        ASSERT_EQ(array.create(), 1);
        // With 30 entries the first flush is the section write itself; with 150 a hundred are
        // already in the file and 50 are flushed.
        appendEntries(array, 0, before);
        ScratchDir dir;
        OsFile data;
        ASSERT_EQ(data.open(dir.file("a.abf").c_str(), false), 1);
        ASSERT_EQ(array.writeSection(data, 0xFFFFFFFFu, 2, nullptr), 1);
        std::vector<SynchEntry> all(before + 130);
        ASSERT_EQ(array.get(0, before, all.data()), 1);
        for (std::uint32_t i = 0; i < before; ++i) EXPECT_EQ(all[i], entryFor(i)) << i;
        appendEntries(array, before, before + 130);
        ASSERT_EQ(array.get(0, before + 130, all.data()), 1);
        for (std::uint32_t i = 0; i < before + 130; ++i) EXPECT_EQ(all[i], entryFor(i)) << i;
    }
}

TEST(SynchArray, EmptyArrayWritesNothing) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    ScratchDir dir;
    OsFile data;
    ASSERT_EQ(data.open(dir.file("e.abf").c_str(), false), 1);
    std::uint32_t written = 99;
    EXPECT_EQ(array.writeSection(data, 1000, 2, &written), 1);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(data.fileSize(), 0);
}

TEST(SynchArray, FailedSectionWriteCutsTheDataFileBack) {
    for (std::uint32_t writesToPass : {0u, 1u, 2u}) {
        SCOPED_TRACE(writesToPass);
        SynchArray array;
        ASSERT_EQ(array.create(), 1);
        // The section goes out in pieces of 1024 pairs: three writes.
        appendEntries(array, 0, 2500);
        ScratchDir dir;
        OsFile data;
        ASSERT_EQ(data.open(dir.file("f.abf").c_str(), false), 1);
        ASSERT_EQ(data.write("0123456789", 10), 1);
        ScopedIoFault fault;
        // The name filter leaves the temporary file's own flushes out of the count. 2500 pairs go
        // out as 1024, 1024 and 452, and the failing write stores 13 bytes, one pair and a piece.
        fault.failWrite(writesToPass, 13, true, "f.abf");
        std::uint32_t written = 99;
        EXPECT_EQ(array.writeSection(data, 0xFFFFFFFFu, 2, &written), 0);
        EXPECT_EQ(data.fileSize(), 10);
        std::int64_t where = 0;
        EXPECT_EQ(data.position(&where), 1);
        EXPECT_EQ(where, 10);
    }
}

TEST(SynchArray, FailedFlushWhileAppendingKeepsTheEntry) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    appendEntries(array, 0, 100);
    {
        // The flush of the first 100 entries stores 130 bytes: 10 whole entries and a piece.
        ScopedIoFault fault;
        fault.failWrite(0, 130, true, "synch");
        SynchEntry e = entryFor(100);
        EXPECT_EQ(array.append(e.start, e.length, e.offset), 0);
        // 130 = 10 * 12 + 10, so entries 0 to 9 count as stored, the other 90 stay in the cache,
        // and the refused entry 100 is not counted.
        EXPECT_EQ(array.count(), 100u);
        EXPECT_EQ(array.firstCached, 10u);
        EXPECT_EQ(array.cachedCount, 90u);
        for (std::uint32_t i : {0u, 9u, 10u, 99u}) EXPECT_EQ(getOne(array, i), entryFor(i)) << i;
        // The cache has room again for the entries that reached the file.
        EXPECT_EQ(array.append(e.start, e.length, e.offset), 1);
    }
    appendEntries(array, 101, 330);  // the disk has room again
    std::vector<SynchEntry> all(330);
    ASSERT_EQ(array.get(0, 330, all.data()), 1);
    for (std::uint32_t i = 0; i < 330; ++i) EXPECT_EQ(all[i], entryFor(i)) << i;
    ASSERT_EQ(array.switchToReading(), 1);
    ASSERT_EQ(array.get(0, 330, all.data()), 1);
    for (std::uint32_t i = 0; i < 330; ++i) EXPECT_EQ(all[i], entryFor(i)) << i;
}

TEST(SynchArray, EntriesLostByAFailedSwitchAreNeverServed) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    appendEntries(array, 0, 150);  // 100 in the file, 50 cached
    ScopedIoFault fault;
    // 5 * 12 + 4 = 64 bytes: entries 100 to 104 reach the file whole and 105 in part.
    fault.failWrite(0, 5 * 12 + 4, true, "synch");
    EXPECT_EQ(array.switchToReading(), 0);
    fault.failWrite(0xFFFFFFFFu);  // the disk has room again; nothing is retried
    for (std::uint32_t i : {0u, 99u}) {
        int ok = 0;
        EXPECT_EQ(getOne(array, i, &ok), entryFor(i));
        EXPECT_EQ(ok, 1);
    }
    // None of the 50 is served, not even those that were stored whole: the failed switch gives up
    // the entire flush.
    for (std::uint32_t i : {100u, 104u, 105u, 149u}) {
        int ok = 1;
        getOne(array, i, &ok);
        EXPECT_EQ(ok, 0) << i;
    }
    ScratchDir dir;
    OsFile data;
    ASSERT_EQ(data.open(dir.file("g.abf").c_str(), false), 1);
    // The section fails outright instead of going out with the first 100 entries alone.
    EXPECT_EQ(array.writeSection(data, 0xFFFFFFFFu, 2, nullptr), 0);
    EXPECT_EQ(data.fileSize(), 0);
}

TEST(SynchArray, TakeOverMovesEverythingAndEmptiesTheOther) {
    SynchArray target;
    ASSERT_EQ(target.create(), 1);
    appendEntries(target, 0, 5);
    SynchArray rebuilt;
    ASSERT_EQ(rebuilt.create(), 1);
    appendEntries(rebuilt, 0, 120);
    ASSERT_EQ(rebuilt.switchToReading(), 1);
    // The target's own five entries are dropped, and the reading state comes along with the new
    // ones.
    target.takeOver(rebuilt);
    EXPECT_FALSE(rebuilt.temp.isOpen());
    EXPECT_EQ(rebuilt.count(), 0u);
    EXPECT_EQ(target.count(), 120u);
    EXPECT_EQ(target.reading, 1u);
    EXPECT_EQ(getOne(target, 119), entryFor(119));
    EXPECT_EQ(getOne(target, 7), entryFor(7));
    target.close();
    EXPECT_EQ(target.count(), 0u);
    EXPECT_EQ(target.switchToReading(), 1);  // closed: nothing to do
    // The switch succeeds on a closed array without setting the flag.
    EXPECT_EQ(target.reading, 0u);
}

TEST(SynchArray, ManyEntriesRoundTrip) {
    SynchArray array;
    ASSERT_EQ(array.create(), 1);
    const std::uint32_t n = 20000;
    // 4 * i + 1 is never 0 here, so each offset is stored as given.
    for (std::uint32_t i = 0; i < n; ++i) ASSERT_EQ(array.append(i, 2 * i, 4 * i + 1), 1);
    ASSERT_EQ(array.switchToReading(), 1);
    EXPECT_EQ(array.temp.fileSize(), std::int64_t{n} * 12);
    for (std::uint32_t i = 0; i < n; i += 7) {
        ASSERT_EQ(getOne(array, i), (SynchEntry{i, 2 * i, 4 * i + 1})) << i;
    }
#ifndef _WIN32
    EXPECT_TRUE(tempFilesStartingWith("synch").empty());  // on Windows: gone when closed
#endif
}

TEST(SynchSectionReader, ReadsThroughWindowsAndFailsPastTheFile) {
    ScratchDir dir;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (int i = 0; i < 230; ++i) pairs.push_back({i * 100 - 1, i + 5});
    auto bytes = le32Pairs(pairs);
    // The 512 zero bytes push the section away from the file's beginning, so the offset given to
    // open matters.
    bytes.insert(bytes.begin(), 512, 0);
    writeBytes(dir.file("r.abf"), bytes);
    OsFile data;
    ASSERT_EQ(data.open(dir.file("r.abf").c_str(), true), 1);

    SynchSectionReader reader;
    ASSERT_EQ(reader.open(data, 512, 230), 1);
    for (std::uint32_t i : {0u, 99u, 100u, 229u, 5u}) {
        auto e = reader.entry(i);
        ASSERT_TRUE(e.has_value()) << i;
        EXPECT_EQ(e->start, pairs[i].first);
        EXPECT_EQ(e->length, pairs[i].second);
    }
    EXPECT_FALSE(reader.entry(230).has_value());
    std::int64_t where = 0;
    EXPECT_EQ(data.position(&where), 1);
    EXPECT_EQ(where, 0);  // the data file's position is left alone

    // A section that claims more entries than the file holds: the last window is short.
    ASSERT_EQ(reader.open(data, 512, 250), 1);
    EXPECT_TRUE(reader.entry(199).has_value());
    // Window 200 to 249 has 30 of its 50 pairs in the file, and a short window is refused whole,
    // entry 200 included. The read of entry 150 next shows that the failure does not stick.
    EXPECT_FALSE(reader.entry(200).has_value());
    EXPECT_TRUE(reader.entry(150).has_value());
    // The negative offset is accepted by open and shows up as a missing entry on the first lookup.
    ASSERT_EQ(reader.open(data, -512, 3), 1);
    EXPECT_FALSE(reader.entry(0).has_value());
    reader.close();
    EXPECT_FALSE(reader.entry(0).has_value());
}

}  // namespace
