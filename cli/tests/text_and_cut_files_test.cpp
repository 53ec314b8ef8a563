// Text inside data files (Windows-1252) as the commands show it, and recordings cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "batch_process.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/byte_image.h"
#include "testsupport/scratch.h"

using testsupport::AbfFixture;
using testsupport::ScratchDir;

namespace {

// A hex escape swallows every hex digit that follows, so the character after \xA4 must not be one;
// here it is an underscore or a space.
constexpr char kFirst[] = "Zelle_\xC3\xA4_07";  // UTF-8 names, as the file system has them
constexpr char kSecond[] = "Zelle \xC3\xA4 08";

// A UTF-8 name as the file system takes it on every system.
std::filesystem::path pathOf(const std::string& utf8) {
    // The char8_t string makes the path constructor read the bytes as UTF-8; a plain std::string
    // would be read in the system's narrow encoding, which on Windows need not be UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Compares whole lines, so the column spacing of the expected text counts too.
bool hasLine(const std::string& text, const std::string& line) {
    for (const std::string& l : linesOf(text))
        if (l == line) return true;
    return false;
}

TEST(TextInFiles, NonAsciiSourceNamesRoundTripThroughAnAverage) {
    ScratchDir dir;
    const std::string first = dir.file(std::string(kFirst) + ".abf");
    const std::string second = dir.file(std::string(kSecond) + ".abf");
    // Written under ASCII names and renamed through pathOf, so that the fixture writer never meets
    // a non-ASCII name.
    AbfFixture().sweeps(2).samplesPerSweep(8).writeTo(dir.file("a.abf"));
    AbfFixture().sweeps(2).samplesPerSweep(8).writeTo(dir.file("b.abf"));
    std::filesystem::rename(dir.file("a.abf"), pathOf(first));
    std::filesystem::rename(dir.file("b.abf"), pathOf(second));
    BatchRun run = runBatchProcess({"average", first, second});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string output = dir.file(std::string(kFirst) + "-averaged.abf");

    // In the file: one byte per a-umlaut.
    const std::string stored = "Zelle_\xE4_07,Zelle \xE4 08";
    std::ifstream in(pathOf(output), std::ios::binary);
    testsupport::ByteImage image;
    image.data().assign(std::istreambuf_iterator<char>(in), {});
    // The two names and the comma take 21 bytes in the code page (UTF-8 would take 23), and the
    // other 107 bytes of the field must be zero.
    EXPECT_EQ(image.text(testsupport::field::kFileComment, 128),
              stored + std::string(128 - stored.size(), '\0'));
    ASSERT_EQ(image.i32(testsupport::field::kTagTotal), 1);
    // The header gives the section's position in blocks of 512 bytes, so block 2 would start at
    // byte 1024.
    const std::size_t tag =
        static_cast<std::size_t>(image.i32(testsupport::field::kTagSectionBlock)) * 512;
    // The comment starts four bytes into the tag. Reading one byte more than the text proves that
    // it ends there.
    EXPECT_EQ(image.text(tag + 4, stored.size() + 1), stored + '\0');

    // Shown as UTF-8 again.
    const std::string names = std::string(kFirst) + "," + kSecond;
    BatchRun info = runBatchProcess({"info", output});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(hasLine(info.out, "  file comment       " + names)) << info.out;
    EXPECT_TRUE(info.out.ends_with(" " + names + "\n")) << info.out;  // the tag's comment
    BatchRun json = runBatchProcess({"info", "--json", output});
    ASSERT_EQ(json.status, 0) << json.err;
    // The JSON is an array with one object per file, and a single file was asked for.
    const nlohmann::json o = nlohmann::json::parse(json.out)[0];
    EXPECT_EQ(o["fileComment"], names);
    EXPECT_EQ(o["tags"][0]["comment"], names);
}

TEST(TextInFiles, ChannelNamesAndUnitsAreShownAsUtf8) {
    ScratchDir dir;
    // Code page bytes: micro sign, e acute, and 0x81, which the code page leaves unassigned.
    AbfFixture()
        .channelName(0, "r\xE9sp\x81")
        .channelUnit(0, "\xB5V")
        .gainChain(0, 0.001f)
        .samplesPerSweep(4)
        .writeTo(dir.file("u.abf"));
    BatchRun json = runBatchProcess({"info", "--json", dir.file("u.abf")});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json o = nlohmann::json::parse(json.out)[0];
    // The unassigned byte 0x81 comes out as EF BF BD, the UTF-8 form of the replacement character
    // U+FFFD, so the output stays valid UTF-8 and the parse above succeeds.
    EXPECT_EQ(o["channelNames"][0], "r\xC3\xA9sp\xEF\xBF\xBD");
    EXPECT_EQ(o["channelUnits"][0], "\xC2\xB5V");
    EXPECT_EQ(o["channels"][0]["name"], "r\xC3\xA9sp\xEF\xBF\xBD");
    EXPECT_EQ(o["channels"][0]["unit"], "\xC2\xB5V");
    // Columns line up by characters, not bytes.
    BatchRun text = runBatchProcess({"info", dir.file("u.abf")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(hasLine(text.out, "    #  channel  name   unit  scale/count  offset  telegraph"));
    // The name is 5 characters but 8 bytes. The column is 5 wide, so two spaces follow the name
    // here and three follow "name" in the heading; padding by bytes would shift everything to the
    // right of it.
    EXPECT_TRUE(hasLine(
        text.out, "    1  0        r\xC3\xA9sp\xEF\xBF\xBD  \xC2\xB5V    0.3125       0       off"))
        << text.out;
    BatchRun csv = runBatchProcess({"export", dir.file("u.abf")});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Without --counts the column heading carries the unit, here converted to UTF-8 as well.
    EXPECT_EQ(linesOf(csv.out).at(0), "sample,time_ms,sweep1_\xC2\xB5V");
}

// Six episodic sweeps of 1000 samples; the file cut 3001 bytes short holds 4499 samples.
TEST(CutRecording, TheSweepItEndsInsideIsShownIncomplete) {
    ScratchDir dir;
    const std::string whole = dir.file("whole.abf"), cut = dir.file("cut.abf");
    AbfFixture().sweeps(6).samplesPerSweep(1000).writeTo(whole);
    AbfFixture().sweeps(6).samplesPerSweep(1000).writeTo(cut);
    // At two bytes a sample the 12000 data bytes shrink to 8999: 4499 whole samples and one stray
    // byte. Four full sweeps use 4000 of them, sweep 5 keeps 499, and sweep 6 has none.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 3001);

    const struct {
        std::string path;
        std::size_t sweeps;
        bool incomplete;
    } cases[] = {{whole, 6, false}, {cut, 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        BatchRun json = runBatchProcess({"info", "--json", c.path});
        ASSERT_EQ(json.status, 0) << json.err;
        const nlohmann::json sweeps = nlohmann::json::parse(json.out)[0]["sweeps"];
        // A sweep without a single sample is not listed, hence 5 for the cut file. The size has to
        // be asserted before the indexing below, because a const JSON array does not check its
        // bounds.
        ASSERT_EQ(sweeps.size(), c.sweeps);
        EXPECT_FALSE(sweeps[3].contains("incomplete"));
        EXPECT_EQ(sweeps[4]["length"], c.incomplete ? 499 : 1000);
        // A whole sweep has no "incomplete" key at all, rather than one set to false.
        EXPECT_EQ(sweeps[4].contains("incomplete"), c.incomplete);
        if (c.incomplete) {
            EXPECT_EQ(sweeps[4]["incomplete"], true);
        }

        BatchRun text = runBatchProcess({"info", c.path});
        ASSERT_EQ(text.status, 0) << text.err;
        const std::string count =
            c.incomplete ? "5 (the recording ends inside sweep 5)" : std::to_string(c.sweeps);
        EXPECT_TRUE(hasLine(text.out, "  sweeps             " + count)) << text.out;
        EXPECT_EQ(text.out.find("incomplete)") != std::string::npos, c.incomplete);
        EXPECT_EQ(text.out.find("  499 of 1000 samples (incomplete)\n") != std::string::npos,
                  c.incomplete)
            << text.out;

        // The whole export, and one that leaves the short sweep out. Sample r of sweep s is
        // stored as (s - 1) * 1000 + r + 1; sample 498 is the last the cut sweep holds.
        BatchRun csv = runBatchProcess({"export", "--counts", c.path});
        ASSERT_EQ(csv.status, 0) << csv.err;
        const std::vector<std::string> rows = linesOf(csv.out);
        // One heading and 1000 rows for both files: a short sweep does not shorten the table.
        // Sample r is therefore in rows[r + 1].
        ASSERT_EQ(rows.size(), 1001u);
        // Sample 498 of sweep 5 is 4 * 1000 + 498 + 1 = 4499, the last value in the cut file.
        EXPECT_EQ(rows[499], c.incomplete ? "498,499,1499,2499,3499,4499"
                                          : "498,499,1499,2499,3499,4499,5499");
        // From sample 499 on, the cut sweep's cell stays empty, so the row ends in a comma and
        // keeps its number of columns.
        EXPECT_EQ(rows[500],
                  c.incomplete ? "499,500,1500,2500,3500," : "499,500,1500,2500,3500,4500,5500");
        EXPECT_EQ(rows[1000].back() == ',', c.incomplete) << rows[1000];
        // The notice goes to the error stream and the status stays 0, so the CSV on standard
        // output is not mixed with it.
        EXPECT_EQ(csv.err, c.incomplete ? "sweepmix-batch: " + cut +
                                              ": sweep 5 is incomplete, 499 of 1000 samples per "
                                              "channel (the recording ends inside it); its "
                                              "column ends there\n"
                                        : "");
        // Sweep 5 is not among those exported, so its being short is not mentioned.
        BatchRun first = runBatchProcess({"export", "--counts", "--sweeps", "1..4", c.path});
        ASSERT_EQ(first.status, 0) << first.err;
        EXPECT_EQ(first.err, "");
    }
}

}  // namespace
