#include "export_csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "abf/reader.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string csv(const AbfReader& file, int channel, const std::vector<std::uint32_t>& sweeps,
                std::size_t budget, bool storedCounts = true) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&text, &size);
    AbfErrorCode error = 0;
    EXPECT_TRUE(writeChannelCsv(file, channel, sweeps, storedCounts, out, budget, &error)) << error;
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
        EXPECT_EQ(csv(*file, 1, sweeps, budget, false), csv(*file, 1, sweeps, 1 << 24, false));
    }
}

// Every count from -32768 to 32767 through a chain of 0.5 mV/pA with a gain of 2 and 10 V over
// 32768 counts (0.30517578125 pA per count), less a signal offset of 1.5 pA.
TEST(ExportCsv, RampOfKnownCountsInUnitsValueByValue) {
    testsupport::ScratchDir dir;
    std::vector<std::int16_t> ramp;
    for (int count = -32768; count <= 32767; ++count)
        ramp.push_back(static_cast<std::int16_t>(count));
    testsupport::AbfFixture()
        .samplesPerSweep(static_cast<std::int32_t>(ramp.size()))
        .sampleInterval(25)
        .samples(ramp)
        .channelUnit(0, "pA")
        .adc(10.0f, 32768)
        .gainChain(0, 0.0005f, 2.0f, 1.0f, 0.0f, 1.5f)
        .writeTo(dir.file("ramp.abf"));
    AbfReader file(dir.file("ramp.abf"));
    ASSERT_TRUE(file.isOpen()) << file.error();
    const std::vector<std::string> lines =
        linesOfText(csv(file, 0, {1}, std::size_t{1} << 24, false));
    ASSERT_EQ(lines.size(), ramp.size() + 1);
    EXPECT_EQ(lines[0], "sample,time_ms,sweep1_pA");
    const double scale = 10.0 / 32768 / (static_cast<double>(0.0005f) * 2);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const std::string& line = lines[i + 1];
        const std::size_t first = line.find(','), second = line.find(',', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        ASSERT_EQ(line.substr(0, first), std::to_string(i));
        // 25 us per sample: exact ms with up to 3 decimals.
        const std::string time = line.substr(first + 1, second - first - 1);
        ASSERT_EQ(std::llround(std::stod(time) * 1000), static_cast<long long>(i) * 25) << line;
        ASSERT_LE(time.size() - std::min(time.size(), time.find('.')), 4u) << line;
        const std::string value = line.substr(second + 1);
        ASSERT_EQ(value.find_first_not_of("-0123456789."), std::string::npos) << line;
        // Two decimals: within half a hundredth of the exact value, a tenth of a count.
        ASSERT_NEAR(std::stod(value), ramp[i] * scale - 1.5, 0.005 + 1e-9) << line;
    }
    EXPECT_EQ(lines[1 + 32768], "32768,819.2,-1.5");
}

}  // namespace
