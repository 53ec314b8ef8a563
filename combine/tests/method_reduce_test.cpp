/*
 * Checks the reduction of multi-channel recordings to physical channel 0, for samples, times,
 * header and the handling of files that cannot be reduced. Each test writes interleaved sources,
 * runs reduceToOneChannel and reads back one output per reduced source, named after that source.
 * The sources are handled one after another, so a stop partway leaves earlier outputs in place and
 * later ones unmade. Channel 0 has to be found through the sampling sequence, since it may stand
 * anywhere in a scan.
 */
#include <algorithm>

#include "abf/channel_units.h"
#include "combine/methods.h"
#include "method_test_support.h"

namespace methodtest {
namespace {

using Reduction = MethodTest;

// Four channels sampled in the order 2, 0, 3, 1: physical channel 0 is the second of each scan.
AbfFixture fourChannels(int sweeps, int samplesPerSweep) {
    // A sample's value gives its sweep and its place: 20005 is place 5 of sweep 2. The values must
    // fit int16, so at most three sweeps can be made, and the third may hold no more than 2768
    // samples. The sample count covers all four channels together.
    std::vector<std::int16_t> data;
    for (int s = 1; s <= sweeps; ++s)
        for (int j = 0; j < samplesPerSweep; ++j) data.push_back(std::int16_t(s * 10000 + j));
    std::vector<SynchPair> synch;
    for (int s = 0; s < sweeps; ++s) synch.push_back({s * 5000, samplesPerSweep});
    AbfFixture fixture;
    fixture.samplingSequence({2, 0, 3, 1})
        .sampleInterval(25)
        .samplesPerSweep(samplesPerSweep)
        .samples(data)
        .synch(synch);
    return fixture;
}

TEST_F(Reduction, ChannelZeroOfEverySweepWithTheHeaderOfOneChannel) {
    // The sweep list "2" has no effect here: all three sweeps are expected in the output.
    addSource("a.abf", fourChannels(3, 2000).tags({{60, "stim", 1, 0}}), "2");
    EXPECT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-reduced"), 1);
    Written out = readWritten(path("a-reduced.abf"));
    EXPECT_EQ(out.header.channelCount, 1);
    // The 2000 interleaved samples make 500 scans. One channel is sampled once per scan, so the
    // interval grows from 25 to 4 * 25 = 100.
    EXPECT_EQ(out.header.samplesPerSweep, 500);
    EXPECT_EQ(out.header.sampleInterval, 100.0f);
    Sweeps16 expected(3);
    // Channel 0 is second in each scan, so its samples sit at 1, 5, 9 and so on. Sweep 1 therefore
    // begins 10001, 10005.
    for (int s = 1; s <= 3; ++s)
        for (int j = 1; j < 2000; j += 4) expected[s - 1].push_back(std::int16_t(s * 10000 + j));
    EXPECT_EQ(out.sweeps16, expected);
    EXPECT_EQ(out.starts, (std::vector<std::int32_t>{0, 5000, 10000}));
    EXPECT_EQ(out.tags, (std::vector<Tag>{{0, "a"}, {60, "stim"}}));
    EXPECT_TRUE(messages().empty());
}

// Sweeps read a run at a time (150 sweeps of 1200 or 2400 bytes, more than one read holds) with
// channel 0 at every place in scans of 2, 3 and 4 channels, int16 and float: each output sweep is
// channel 0 of its sweep.
TEST_F(Reduction, ChannelZeroOfManyShortSweepsAtEveryPlaceInTheScan) {
    constexpr int kSweeps = 150;
    constexpr int kSamples = 600;  // whole scans of 2, 3 and 4 channels
    const std::vector<std::vector<std::int16_t>> orders = {
        {0, 1}, {1, 0}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}, {3, 2, 1, 0}, {2, 0, 3, 1}};
    int number = 0;
    for (const auto& order : orders) {
        for (bool useFloat : {false, true}) {
            const std::string name = "r" + std::to_string(++number);
            SCOPED_TRACE(name);
            const int channels = static_cast<int>(order.size());
            // The place of channel 0 within a scan, counted from zero: 2 for the order {2, 1, 0}.
            const int at =
                static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin());
            std::vector<std::int16_t> data;
            std::vector<SynchPair> synch;
            for (int s = 1; s <= kSweeps; ++s) {
                // Sweep s uses the values from s * 100 to s * 100 + 96, so no two sweeps share a
                // value, and neighbours within a scan differ too. A sample from the wrong sweep or
                // channel is thus noticed. The largest value, 15096, fits int16.
                for (int j = 0; j < kSamples; ++j) data.push_back(std::int16_t(s * 100 + j % 97));
                synch.push_back({(s - 1) * 1000, kSamples});
            }
            AbfFixture fixture;
            fixture.samplingSequence(order).samplesPerSweep(kSamples).synch(synch);
            if (useFloat) {
                fixture.floatData().floatSamples(std::vector<float>(data.begin(), data.end()));
            } else {
                fixture.samples(data);
            }
            // Each source gets an output of its own, so files left in the list would be reduced
            // again and their existing outputs would be in the way.
            clearSources();
            addSource(name + ".abf", fixture);
            ASSERT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-reduced"), 1);
            const Written out = readWritten(path(name + "-reduced.abf"));
            std::vector<std::vector<float>> expected(kSweeps);
            for (int s = 0; s < kSweeps; ++s)
                for (int j = at; j < kSamples; j += channels)
                    expected[s].push_back(data[std::size_t(s) * kSamples + j]);
            // Both sample types are gathered into one list of float sweeps, which holds int16
            // values exactly. If sweeps of both types came back, the list would be too long and
            // the comparison would fail.
            std::vector<std::vector<float>> got = out.sweepsF;
            for (const auto& sweep : out.sweeps16) got.emplace_back(sweep.begin(), sweep.end());
            EXPECT_EQ(got, expected);
        }
    }
}

// Sampled as (3, 0): the output's one channel is physical channel 0, and its header says so.
TEST_F(Reduction, TheOutputDescribesChannelZero) {
    std::vector<std::int16_t> scans;  // channel 3, then channel 0
    for (std::int16_t j = 0; j < 4; ++j) scans.insert(scans.end(), {std::int16_t(100 + j), j});
    AbfFixture source;
    // The two channels differ in name, unit and gain, and channel 3 alone has a telegraph gain
    // set. A header that kept the settings of the first sampled channel would therefore fail the
    // checks below.
    source.samplingSequence({3, 0})
        .samplesPerSweep(8)
        .samples(scans)
        .channelName(0, "Im")
        .channelUnit(0, "pA")
        .gainChain(0, 0.01f, 1.0f, 1.0f, 0.5f)
        .channelName(3, "Vm")
        .channelUnit(3, "mV")
        .gainChain(3, 0.1f)
        .telegraph(3, 1, 10.0f);
    addSource("a.abf", source);
    EXPECT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-reduced"), 1);
    const Written out = readWritten(path("a-reduced.abf"));
    EXPECT_EQ(out.header.samplingSequence[0], 0);
    // Two characters are compared, so whatever follows the name in its field plays no part.
    EXPECT_EQ(std::string(out.header.channelNames[0], 2), "Im");
    EXPECT_EQ(std::string(out.header.channelUnits[0], 2), "pA");
    const ChannelUnits units = channelUnits(out.header, 0);
    ASSERT_TRUE(units.scaled);
    EXPECT_FALSE(units.telegraph);
    ASSERT_EQ(out.sweeps16, (Sweeps16{{0, 1, 2, 3}}));
    // The source's own values of channel 0: 0.03125 pA per count, plus 0.5 pA.
    for (std::int16_t j = 0; j < 4; ++j)
        EXPECT_DOUBLE_EQ(toUnits(units, out.sweeps16[0][j]), j * 0.03125 + 0.5);
}

TEST_F(Reduction, OnlyMultiChannelEpisodicFilesGetAnOutput) {
    addSource("one.abf", episodic({{1, 2}}));
    addSource("two.abf", AbfFixture().channels(2).samplesPerSweep(4).sweeps(2));
    addSource("four.abf", fourChannels(1, 8));
    addSource("gapfree.abf", AbfFixture().mode(ModeContinuous).channels(2).sampleCount(64));
    // A single-channel file and a gap-free one are passed over without a message, and the run
    // still counts as a success.
    EXPECT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-reduced"), 1);
    EXPECT_FALSE(exists("one-reduced.abf"));
    EXPECT_EQ(readWritten(path("two-reduced.abf")).sweeps16, (Sweeps16{{1, 3}, {5, 7}}));
    EXPECT_EQ(readWritten(path("four-reduced.abf")).sweeps16, (Sweeps16{{10001, 10005}}));
    EXPECT_FALSE(exists("gapfree-reduced.abf"));
    EXPECT_TRUE(messages().empty());
    // Skipped files start no progress; the two entries belong to two.abf with 2 sweeps and
    // four.abf with 1.
    ASSERT_EQ(host_.progress().size(), 2u);
    EXPECT_EQ(host_.progress()[0].total, 2);
    EXPECT_EQ(host_.progress()[1].total, 1);
}

TEST_F(Reduction, GivingUpTheSecondNameLeavesTheFirstOutputAndMakesNoThird) {
    addSource("a.abf", fourChannels(1, 8));
    addSource("b.abf", fourChannels(1, 8));
    addSource("c.abf", fourChannels(1, 8));
    const std::vector<std::uint8_t> kept{1, 2, 3};
    // Just b's output name is taken, so a is finished before the question about overwriting comes
    // up.
    testsupport::writeFileBytes(path("b-reduced.abf"), kept);
    host_.answerOverwrite(false);
    host_.chooseOtherName("");
    // Giving up returns 0, unlike the -1 of the refused file below. The file that had the name
    // must keep its bytes.
    EXPECT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-reduced"), 0);
    EXPECT_TRUE(exists("a-reduced.abf"));
    EXPECT_EQ(testsupport::readFileBytes(path("b-reduced.abf")), kept);
    EXPECT_FALSE(exists("c-reduced.abf"));
}

// One sample of two channels: no whole scan, so the kept channel would hold nothing.
TEST_F(Reduction, AFileOfLessThanOneScanIsRefusedBeforeItsOutputExists) {
    addSource("a.abf", AbfFixture().channels(2).samplesPerSweep(4).sampleCount(1));
    EXPECT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-reduced"), -1);
    EXPECT_FALSE(exists("a-reduced.abf"));
    // The library's text, as far as the message buffer holds it, after the warning that the
    // file ends inside its only sweep.
    char full[512];
    ASSERT_EQ(abfErrorText(kAbfInvalidParameters, path("a.abf").c_str(), full, sizeof full), 1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], "a.abf ends inside sweep 1: no sweep of it is combined");
    // An empty text is a prefix of every string, so without this check the prefix test below would
    // pass on an empty message.
    EXPECT_FALSE(messages()[1].empty());
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // shown message is the beginning of the library's full text.
    EXPECT_EQ(std::string(full).rfind(messages()[1], 0), 0u) << messages()[1];
}

}  // namespace
}  // namespace methodtest
