#include "export_csv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "abf/reader.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

std::string csv(const AbfReader& file, int channel, const std::vector<std::uint32_t>& sweeps,
                std::size_t budget) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    AbfErrorCode error = 0;
    EXPECT_TRUE(writeChannelCsv(file, channel, sweeps, out, budget, &error)) << error;
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// Long exports are written in row blocks; the blocks must join into the same text.
TEST(ExportCsv, RowBlocksGiveTheSameTextAsOnePass) {
    testsupport::ScratchDir dir;
    // Continuous, so the last pseudo-sweep is shorter than the others.
    testsupport::AbfFixture().mode(3).channels(2).sampleCount(2 * 9000).writeTo(dir.file("c.abf"));
    AbfReader opened(dir.file("c.abf"));
    ASSERT_TRUE(opened.isOpen()) << opened.error();
    const AbfReader* file = &opened;
    ASSERT_EQ(file->sweepCount(), 3u);
    const std::vector<std::uint32_t> sweeps{3, 1, 2, 1};
    std::string whole = csv(*file, 1, sweeps, std::size_t{1} << 24);
    for (std::size_t budget : {4 * 333, 4 * 4096 + 3}) {
        SCOPED_TRACE(budget);
        EXPECT_EQ(csv(*file, 1, sweeps, budget), whole);
    }
}

}  // namespace
