/*
 * Builds the starting inputs of the fuzz targets as pairs of name and bytes; fuzzSeeds at the end
 * picks the builder by target name. Text inputs are literals turned into bytes, some packed with
 * separators and little-endian numbers, while the ABF builders assemble whole file images through
 * the test fixtures. The packed forms must match what the targets decode, so both sides have to
 * change together. The builders share no state, and a call makes its set afresh.
 */
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fuzz/targets.h"
#include "testsupport/abf_fixture.h"
#include "testsupport/old_layout_file.h"

namespace {

// Adds no NUL, so a sweep list made this way carries no parameter bytes and runs with the
// decoder's defaults of 1, 20 and 8.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A list text with explicit bounds and spare buffer room (the sweep-list input layout).
std::vector<std::uint8_t> listInput(std::string_view text, std::uint32_t lower, std::uint16_t span,
                                    std::uint8_t slack) {
    std::vector<std::uint8_t> bytes = bytesOf(text);
    // The decoder ends the text at the first NUL, so the text itself must hold none. The upper
    // bound travels as a distance: lower 1 and span 100 mean 1 to 101.
    bytes.push_back(0);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(lower >> shift));
    bytes.push_back(static_cast<std::uint8_t>(span));
    bytes.push_back(static_cast<std::uint8_t>(span >> 8));
    // The decoder keeps the low four bits, so 15 is the most spare room a seed can ask for.
    bytes.push_back(slack);
    return bytes;
}

std::vector<FuzzSeed> sweepListSeeds() {
    std::vector<FuzzSeed> seeds;
    const char* texts[] = {"1..5",        "5..1",     "3,1,2",   "1..10Q2",  "10..1Q3",
                           "1..20,X5..8", "1..20,X5", "1..10q2", "5..",      "5..Q2",
                           "1..5,",       "1..3..5",  "5,X5",    "1..4Q2,9", "x1..20,x2"};
    // Names follow the array order, text-0 to text-14; a text put in the middle renames those
    // after it, and with them the files write_seeds makes.
    int n = 0;
    for (const char* text : texts) seeds.push_back({"text-" + std::to_string(n++), bytesOf(text)});
    // The upper bound is 4294967280 + 15, exactly UINT32_MAX. The model first completes the
    // trailing "..", whose ten digits fit the 12 spare characters, and then rejects the list at
    // the separator "..,X".
    seeds.push_back({"top-of-range",
                     listInput("4294967290..,X4294967295,4294967280..Q3", 4294967280u, 15, 12)});
    // In the model the list ends at Q, so 7 is the stride and ",5.." is ignored. The range gives
    // 1, 8, 15 and so on, 8572 values; the exclusion covers 2, 9, 16 and so on and removes none of
    // them.
    seeds.push_back({"wide-bounds", listInput("1..60000,X2..59999Q7,5..", 1, 60000, 5)});
    // Completing "7.." takes the three digits of 101, but the buffer holds just the text and its
    // NUL, so the model finds the list invalid.
    seeds.push_back({"no-room", listInput("7..", 1, 100, 0)});
    return seeds;
}

std::vector<FuzzSeed> profileSeeds() {
    auto input = [](std::string_view section, std::string_view key, std::string_view value,
                    std::string_view content) {
        std::string all;
        for (std::string_view part : {section, key, value}) {
            all += part;
            // Appended as a char, because the string literal "\0" would add nothing. An empty part
            // still gets its separator.
            all += '\0';
        }
        all += content;
        return bytesOf(all);
    };
    return {
        {"existing-key", input("General", "Suffix", "-avg",
                               "[General]\r\nSuffix=-x\r\nMode=N\r\n\r\n[Parameters]\r\nA=1\r\n")},
        {"new-key", input("general", "NEW", " 42 ", "; comment\n[General]\nMode = N\n# note\n")},
        {"new-section", input("Parameters", "Base", "3", "[General]\nMode=N")},
        {"empty-file", input("S", "K", "V", "")},
        {"refused-name", input("A]B", "K", "V", "[A]\nK=1\n")},
        {"duplicate-sections", input("s", "k", "2", "[s]\nk=0\n[S]\nk=1\nk=9\n[t]\nk=5\n")},
    };
}

// Parameter files as the dialog saves them and as hands edit them.
std::vector<FuzzSeed> parameterSeeds() {
    // In "edited" the count lies beyond 32 bits and 1e39 beyond the largest float, about 3.4e38.
    // "odd-numbers" gives Gain twice and repeats Count in another section.
    return {
        {"saved", bytesOf("[Parameters]\nSweeps=2..8,X5\nSuffix=-base\nCount=40\nBounded=7\n"
                          "Gain=0.25\nMode:A:B:C=C\nKeep?=0\nFlag=1\nWhich=A12\n")},
        {"edited", bytesOf("; lab copy\r\n[parameters]\r\n  sweeps = 1..  \r\nSUFFIX=-a-very-long-"
                           "suffix\r\ncount=-99999999999\r\ngain=1e39\r\nkeep?=\r\nwhich=\r\n")},
        {"odd-numbers", bytesOf("[Parameters]\nCount=12abc\nGain=nan\nFlag=-0\nBounded=+ 3\n"
                                "Gain=2\nWhich=Z\n[Other]\nCount=1\n")},
    };
}

using testsupport::AbfFixture;
namespace field = testsupport::field;
using testsupport::OldLayout;
using testsupport::OldLayoutFile;

// Small files of every kind the reader tells apart: each operation mode, both sample formats,
// both ABF header sizes, synch and tag sections, and the two older layouts.
std::vector<FuzzSeed> abfSeeds() {
    std::vector<FuzzSeed> seeds;
    auto add = [&seeds](std::string name, const testsupport::ByteImage& image) {
        seeds.push_back({std::move(name), image.data()});
    };
    const std::vector<testsupport::FixtureTag> tags{{10, "first", 1, 0}, {700, "second", 1, 0}};

    add("episodic", AbfFixture().samplesPerSweep(64).sweeps(3).build());
    add("episodic-float-2ch",
        AbfFixture().samplingSequence({3, 0}).floatData().samplesPerSweep(32).sweeps(2).build());
    // Three sweeps of 64 would take 192 samples; 150 leave 22 for the last.
    add("episodic-short-last", AbfFixture().samplesPerSweep(64).sweeps(3).sampleCount(150).build());
    add("continuous", AbfFixture()
                          .mode(3)
                          .channels(2)
                          .skippedSamples(4)
                          .samplesPerSweep(64)
                          .sampleCount(300)
                          .tags(tags)
                          .build());
    add("variable-events",
        AbfFixture().mode(1).samplesPerSweep(64).synch({{0, 40}, {40, 24}, {200, 64}}).build());
    add("fixed-events-overlap", AbfFixture()
                                    .mode(2)
                                    .samplesPerSweep(64)
                                    .synch({{0, 64}, {30, 64}, {500, 64}})
                                    .tags(tags)
                                    .build());
    // -65534 is 0xFFFF0002: negative as a whole, but its low 16 bits are 2, the number of tags
    // given.
    add("negative-tag-count", AbfFixture()
                                  .samplesPerSweep(16)
                                  .sweeps(2)
                                  .tags(tags)
                                  .patchI32(field::kTagTotal, -65534)
                                  .build());
    add("empty-events",
        AbfFixture().mode(1).samplesPerSweep(64).sampleCount(128).synch({{0, 0}, {0, 0}}).build());
    add("old-header-tags", AbfFixture()
                               .layout(testsupport::HeaderLayout::Old)
                               .fileVersion(1.2f)
                               .samplesPerSweep(16)
                               .sweeps(2)
                               .tags(tags)
                               .build());

    // Recording layout, event mode, version 5.1: data from block 2, the sweep table after it.
    OldLayoutFile events(OldLayout::LayoutRecording, 5.1f);
    events.param(1, 2).param(2, 512).param(3, 3).param(4, 50).param(11, 1).param(17, 0.25f);
    // 1536 samples of two bytes fill blocks 2 to 7, from byte 1024 up to byte 4096, where the
    // sweep table starts.
    for (std::size_t i = 0; i < 1536; ++i) events.image().putI16(1024 + 2 * i, std::int16_t(i));
    for (std::size_t s = 0; s < 3; ++s) events.image().putI16(8 * 512 + 4 * s, 1);
    // The last table write ends at byte 4106; the resize makes the file end on a whole block, at
    // 4608.
    events.image().resize(9 * 512);
    add("old-recording-events", events.image());

    // Recording layout, gap-free, version 4.9 in MBF floats: sweep length as a sample count.
    OldLayoutFile gapFree(OldLayout::LayoutRecording, 4.9f, testsupport::OldFloats::FloatsMbf);
    gapFree.param(1, 1).param(2, 512).param(3, 2).param(4, 100).param(11, 512).param(14, 1);
    // The index is unsigned, so -i wraps, and the cast to 16 bits brings back the small negative
    // number: 1 gives -1, 1023 gives -1023.
    for (std::size_t i = 0; i < 1024; ++i)
        gapFree.image().putI16(3 * 512 + 2 * i, std::int16_t(-i));
    add("old-recording-gapfree", gapFree.image());

    // Stimulation layout: episodic sweeps from block 2, no sweep table.
    OldLayoutFile stimulation(OldLayout::LayoutStimulation, 5.0f);
    stimulation.param(1, 1).param(2, 512).param(3, 2).param(4, 100).param(23, 1);
    for (std::size_t i = 0; i < 1024; ++i)
        stimulation.image().putI16(1024 + 2 * i, std::int16_t(i));
    add("old-stimulation", stimulation.image());
    return seeds;
}

// The older layouts in the oldheader input form: kind, version in tenths, settings, text, data.
struct OldSetting {
    std::uint8_t param;
    std::int16_t value;
};
std::vector<std::uint8_t> oldHeaderInput(std::uint8_t kind, std::uint8_t versionTenths,
                                         std::initializer_list<OldSetting> settings,
                                         std::string_view text, std::size_t dataBytes) {
    // The count is a single byte, so a seed can carry at most 255 settings.
    std::vector<std::uint8_t> bytes{kind, versionTenths, std::uint8_t(settings.size())};
    // Three bytes a setting, value in little-endian order: {2, 512} becomes 2, 0, 2. The high byte
    // is taken from the unsigned form, so negative values keep their bit pattern.
    for (const OldSetting& s : settings) {
        bytes.push_back(s.param);
        bytes.push_back(std::uint8_t(s.value));
        bytes.push_back(std::uint8_t(std::uint16_t(s.value) >> 8));
    }
    // The length is one byte too; a text over 255 characters would no longer match it.
    bytes.push_back(std::uint8_t(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    // A fixed pattern modulo 256 (i = 37 gives 259, stored as 3), so the seeds are the same on
    // each run.
    for (std::size_t i = 0; i < dataBytes; ++i) bytes.push_back(std::uint8_t(i * 7));
    return bytes;
}

// The first three repeat the settings of the old-layout files in abfSeeds, except parameter 17,
// whose 0.25 a 16-bit integer cannot hold.
std::vector<FuzzSeed> oldHeaderSeeds() {
    return {
        {"recording-events",
         oldHeaderInput(0, 51, {{1, 2}, {2, 512}, {3, 3}, {4, 50}, {11, 1}}, "events", 8 * 512)},
        {"recording-gapfree-mbf",
         oldHeaderInput(2, 49, {{1, 1}, {2, 512}, {3, 2}, {4, 100}, {11, 512}, {14, 1}}, "", 2048)},
        {"stimulation", oldHeaderInput(1, 50, {{1, 1}, {2, 512}, {3, 2}, {4, 100}, {23, 1}},
                                       "episodic stimulation with a label", 2048)},
        {"stimulation-two-channels",
         oldHeaderInput(1, 52, {{1, 1}, {2, 256}, {3, 2}, {4, 100}, {7, 2}, {23, 1}, {96, 1}}, "",
                        2048)},
    };
}

}  // namespace

// The name must match exactly. An unknown one gives an empty set, which the EveryTargetHasSeeds
// test reports for a target in the table, so a new target needs a branch here.
std::vector<FuzzSeed> fuzzSeeds(std::string_view target) {
    if (target == "sweeplist") return sweepListSeeds();
    if (target == "profile") return profileSeeds();
    if (target == "parameters") return parameterSeeds();
    if (target == "oldheader") return oldHeaderSeeds();
    if (target == "abfread" || target == "abfcopy" || target == "combine") return abfSeeds();
    return {};
}
