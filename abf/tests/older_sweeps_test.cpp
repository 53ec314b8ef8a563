// The sweep table of a converted older-layout file, built from its int16 pairs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abf_file.h"
#include "sweep_table.h"
#include "testsupport/byte_image.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::ByteImage;

// With a above 0 the sweep is a full one, starting a - 1 blocks and b bytes after the end of the
// one before. With a = 0 it follows directly and holds just b bytes. A b of -1 marks a block
// without a sweep.
struct Pair {
    std::int16_t a;
    std::int16_t b;
};

class OlderSweeps : public ::testing::Test {
  protected:
    // A file of `size` bytes with the pairs at block 2, and a header that places them there.
    AbfErrorCode build(const std::vector<Pair>& pairs, std::size_t size, std::int16_t mode = 1) {
        ByteImage image(size);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            image.putI16(1024 + 4 * i, pairs[i].a);
            image.putI16(1024 + 4 * i + 2, pairs[i].b);
        }
        // Cuts the image back to `size` should the pairs have made it longer, as the refusal with
        // 1024 + 7 bytes needs.
        image.resize(size);
        std::string path = dir.file("old.dat");
        testsupport::writeFileBytes(path, image);

        std::memset(&header, 0, sizeof header);
        header.fileType = 2;
        header.operationMode = mode;
        header.channelCount = 1;
        header.samplesPerSweep = 512;
        header.acquiredSamples = 4096;
        // Block 0 stands for a file without pairs.
        header.synchArrayBlock = pairs.empty() ? 0 : 2;
        header.synchArrayTotal = static_cast<std::int32_t>(pairs.size());
        header.dataSectionBlock = 3;
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_EQ(allocateFile(&file, &number, nullptr), 1);
        EXPECT_EQ(openDataFile(*file, path.c_str(), true), 1);
        return buildOlderKindSweeps(*file, header);
    }
    std::vector<SynchEntry> entries() {
        std::vector<SynchEntry> out(file->synch.count());
        if (!out.empty()) {
            EXPECT_EQ(file->synch.get(0, file->synch.count(), out.data()), 1);
        }
        return out;
    }
    // Runs before the members are destroyed, so the file is released while its directory still
    // exists.
    void TearDown() override { releaseFile(number); }

    testsupport::ScratchDir dir;
    AbfHeader header;
    AbfFile* file = nullptr;
    int number = -1;
};

TEST_F(OlderSweeps, PairsBecomeSweeps) {
    // Full sweep; full sweep after a gap of two blocks and 50 samples; a partial sweep of 200
    // bytes at the end of its block; an unused block.
    ASSERT_EQ(build({{1, 0}, {3, 100}, {0, 200}, {5, -1}}, 8192), 0);
    // Each entry is start in samples, length in samples and byte offset in the data. The second
    // starts at 512 + 1024 + 50 = 1586; the third has 200 / 2 = 100 samples at byte 2872.
    const std::vector<SynchEntry> expected = {
        {0, 512, 0},
        {512 + 2 * 512 + 50, 512, 1024},
        {512 + 2 * 512 + 50 + 512, 100, 2 * 1024 + 1024 - 200},
    };
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(file->sweepCount, 3u);
    // The header is updated too: four pairs went in, three sweeps came out.
    EXPECT_EQ(header.synchArrayTotal, 3);
    EXPECT_EQ(header.sweepTotal, 3);
}

TEST_F(OlderSweeps, Refusals) {
    // A partial sweep of 3000 bytes would begin at 1024 - 3000, before the data. Two pairs need 8
    // bytes where the third case has 7.
    const struct {
        const char* name;
        std::vector<Pair> pairs;
        std::size_t size;
        std::int16_t mode;
        AbfErrorCode expected;
    } cases[] = {
        {"sweep beyond the file", {{1, 0}, {1, 0}}, 1024 + 1024 + 1023, 1, kAbfCorruptSynch},
        {"partial sweep reaching before the data", {{0, 3000}}, 8192, 1, kAbfCorruptSynch},
        {"pairs beyond the file", {{1, 0}, {1, 0}}, 1024 + 7, 1, kAbfSynchReadError},
        {"events without pairs", {}, 8192, 1, kAbfNoSynchArray},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(build(c.pairs, c.size, c.mode), c.expected);
        // Each build takes a new file number, so it is given back here; -1 keeps TearDown from
        // releasing it twice.
        releaseFile(number);
        number = -1;
    }
}

TEST_F(OlderSweeps, EpisodicWithoutPairsCountsWholeSweeps) {
    // Without pairs the count is 4096 / 512 = 8 sweeps, and the table stays empty.
    ASSERT_EQ(build({}, 8192, 5), 0);
    EXPECT_EQ(file->sweepCount, 8u);
    EXPECT_EQ(file->synch.count(), 0u);
}

}  // namespace
