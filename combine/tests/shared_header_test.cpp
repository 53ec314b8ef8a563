// Sources mixed into one output keep the first one's header: they must have been recorded alike.
#include <functional>

#include "abf/channel_units.h"
#include "combine/methods.h"
#include "method_test_support.h"

namespace methodtest {
namespace {

using SharedHeader = MethodTest;
using Method = std::function<int(std::span<PlannedSource>)>;

// These wrappers give the three methods one signature, so that the table below can run them all.
// Each returns the number of files written, or -1 when refused. The temporary TestRun lives until
// the end of the full expression, so it outlasts the call.
int average(std::span<PlannedSource> s) { return averageFiles(s, TestRun().get(), "-out"); }
// Needs at least two sources in the span; it reads the first two without checking.
int subtractTwo(std::span<PlannedSource> s) {
    return subtractFiles(s[0], s[1], false, TestRun().get(), "-out");
}
int concatenate(std::span<PlannedSource> s) { return concatenateFiles(s, TestRun().get(), "-out"); }

// Current of 0.3125 pA per count, named Im.
AbfFixture recording() {
    // A gain of 0.001 gives 0.3125 pA per count, and the scale goes with its inverse: the "scale"
    // case below halves the gain to 0.0005 and gets 0.625.
    AbfFixture fixture;
    fixture.sweeps(2).samplesPerSweep(4).channelName(0, "Im").gainChain(0, 0.001f);
    return fixture;
}

TEST_F(SharedHeader, SourcesRecordedDifferentlyAreRefusedByEveryMethodThatMixesThem) {
    const std::string tail = ": their samples cannot share one header.";
    struct Case {
        const char* name;
        AbfFixture b;
        std::string message;  // {a} and {b} stand for the file names
    };
    // Each b differs from recording() in one property, so the message can name that one alone.
    const Case cases[] = {
        {"channel count", recording().channels(2), "{b} records 2 channels, {a} 1"},
        {"sample interval", recording().sampleInterval(50),
         "{b} samples every 50 us, {a} every 100"},
        {"unit", recording().channelUnit(0, "mV"), "{b} records Im in mV, {a} in pA"},
        {"scale", recording().gainChain(0, 0.0005f),
         "{b} records Im at 0.625 pA per count, {a} at 0.3125"},
        {"no scale", AbfFixture(recording()).gainChain(0, 0.0f),
         "{b} records Im without a scale, {a} at 0.3125 pA per count"},
        {"offset", recording().gainChain(0, 0.001f, 1.0f, 1.0f, 2.5f),
         "{b} records Im with an offset of 2.5 pA, {a} of 0"},
    };
    const std::pair<const char*, Method> methods[] = {
        {"average", average}, {"subtract", subtractTwo}, {"concatenate", concatenate}};
    // Numbers the files, so that each round writes a new pair. The sources of earlier rounds stay
    // in the list, which is why the call takes the last two.
    int n = 0;
    for (const Case& c : cases) {
        for (const auto& [methodName, method] : methods) {
            SCOPED_TRACE(std::string(c.name) + ", " + methodName);
            const std::string a = "a" + std::to_string(n) + ".abf";
            const std::string b = "b" + std::to_string(n++) + ".abf";
            addSource(a, recording());
            addSource(b, c.b);
            const auto before = filesInDir();
            // The host keeps the messages of all rounds; those from this index on belong to this
            // one.
            const std::size_t shown = host_.messages().size();
            EXPECT_EQ(method(sources().last(2)), -1);
            std::string expected = c.message + tail;
            // Each message must contain both placeholders: if find fails, replace throws
            // std::out_of_range.
            expected.replace(expected.find("{b}"), 3, b);
            expected.replace(expected.find("{a}"), 3, a);
            const auto texts = messages();
            EXPECT_EQ(std::vector<std::string>(texts.begin() + shown, texts.end()),
                      std::vector<std::string>{expected});
            EXPECT_EQ(filesInDir(), before);
        }
    }
}

// Both files hold channels 0 and 1, but the same place in a sweep belongs to a different channel
// in each.
TEST_F(SharedHeader, TheOrderOfTheSampledChannelsCounts) {
    addSource("a.abf", recording().samplingSequence({0, 1}));
    addSource("b.abf", recording().samplingSequence({1, 0}));
    EXPECT_EQ(average(sources()), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{"b.abf samples channels 1,0, a.abf 0,1: their "
                                                   "samples cannot share one header."});
}

// Values that agree to six digits are told apart with as many as it takes.
TEST_F(SharedHeader, ScalesCloseTogetherAreShownWithTheDigitsThatTellThemApart) {
    // 32768 / 32768 / 1 is 1 pA per count. A gain of 0.999998 makes it 1.000002, which six digits
    // would print as 1, the same as the other file.
    auto unit = [] { return recording().adc(32768.0f, 32768).gainChain(0, 1.0f); };
    addSource("a.abf", unit());
    addSource("b.abf", unit().gainChain(0, 0.999998f));
    EXPECT_EQ(concatenate(sources()), -1);
    EXPECT_EQ(messages(), std::vector<std::string>{"b.abf records Im at 1.000002 pA per count, "
                                                   "a.abf at 1: their samples cannot share one "
                                                   "header."});
    // Otherwise b.abf would stay among the sources and the call would be refused again.
    clearSources();
    addSource("a.abf", unit());
    addSource("c.abf", unit().gainChain(0, 0.9999995f));  // within a millionth: alike
    EXPECT_EQ(concatenate(sources()), 1);
}

TEST_F(SharedHeader, SweepCountsDatesCommentsAndNamesMayDiffer) {
    addSource("a.abf", recording().comment("first cell"));
    // Averaging needs equal numbers of sweeps, so the list brings b.abf's three down to the two of
    // a.abf.
    addSource("b.abf", recording().sweeps(3).date(20240116).comment("second").channelName(0, "I_m"),
              "1..2");
    EXPECT_EQ(averageFiles(sources(), TestRun().get(), "-averaged"), 1);
    EXPECT_EQ(concatenateFiles(sources(), TestRun().get(), "-combined"), 1);
    EXPECT_TRUE(messages().empty());
}

// Values in units: the difference of the sources' values, whatever their offset.
TEST_F(SharedHeader, ADifferenceHasNoOffset) {
    // 0.3125 pA per count, instrument offset 5 and signal offset 1: 4 pA added to each value.
    auto withOffset = [](std::vector<std::int16_t> samples) {
        return AbfFixture()
            .sweeps(2)
            .samplesPerSweep(2)
            .samples(std::move(samples))
            .gainChain(0, 0.001f, 1.0f, 1.0f, 5.0f, 1.0f);
    };
    // Sweep 2 is 100, 200 in a.abf, and the sweep to subtract is 40, 50 in both files: sweep 1 of
    // a.abf for the baseline cases, sweep 2 of b.abf for the others. All four cases therefore
    // share one expected difference, and 7, 8 would show up if the wrong sweep of b.abf were read.
    addSource("a.abf", withOffset({40, 50, 100, 200}), "2");
    addSource("b.abf", withOffset({7, 8, 40, 50}), "2");
    const ChannelUnits source = channelUnits(readWritten(path("a.abf")).header, 0);
    ASSERT_DOUBLE_EQ(source.offset, 4.0);
    // Count 100 is 31.25 + 4 = 35.25 pA and count 40 is 12.5 + 4 = 16.5 pA. Their difference is
    // 18.75 pA, with the offset cancelled. An output of 60 counts that kept the offset would read
    // 22.75.
    const double a[] = {toUnits(source, 100), toUnits(source, 200)};
    const double baseline[] = {toUnits(source, 40), toUnits(source, 50)};
    struct Case {
        const char* name;
        std::function<int()> run;
        const char* output;
        double sign;
    };
    // Inverted means baseline minus sweep, so the first value becomes -18.75 pA.
    const Case cases[] = {
        {"baseline",
         [&] { return subtractBaseline(sources()[0], 1, false, TestRun().get(), "-1"); }, "a-1.abf",
         1},
        {"baseline, inverted",
         [&] { return subtractBaseline(sources()[0], 1, true, TestRun().get(), "-2"); }, "a-2.abf",
         -1},
        {"two files",
         [&] { return subtractFiles(sources()[0], sources()[1], false, TestRun().get(), "-3"); },
         "a-3.abf", 1},
        {"two files, inverted",
         [&] { return subtractFiles(sources()[0], sources()[1], true, TestRun().get(), "-4"); },
         "a-4.abf", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.run(), 1);
        const Written out = readWritten(path(c.output));
        const ChannelUnits units = channelUnits(out.header, 0);
        ASSERT_TRUE(units.scaled);
        // One sweep, since the list of a.abf names sweep 2 alone; the baseline does not have to be
        // listed.
        ASSERT_EQ(out.sweeps16.size(), 1u);
        for (std::size_t j = 0; j < 2; ++j)
            EXPECT_NEAR(toUnits(units, out.sweeps16[0][j]), c.sign * (a[j] - baseline[j]), 1e-9);
    }
    EXPECT_TRUE(messages().empty());
}

}  // namespace
}  // namespace methodtest
