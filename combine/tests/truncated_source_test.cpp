// A source whose file ends inside its last sweep: the methods take its whole sweeps only, say so
// once, and write no sweep shorter than the header's.
#include <functional>

#include "combine/methods.h"
#include "method_test_support.h"

namespace methodtest {
namespace {

using TruncatedSource = MethodTest;

constexpr std::int32_t kSamples = 4;

// Five sweeps of four samples, cut one sample into the fifth.
AbfFixture cut(int channels = 1) {
    AbfFixture fixture;
    fixture.channels(channels)
        .samplesPerSweep(kSamples * channels)
        .sweeps(5)
        .sampleCount(static_cast<std::size_t>(4 * kSamples * channels + 1));
    return fixture;
}

TEST_F(TruncatedSource, OnlyItsWholeSweepsAreCombinedAndTheRunSaysSoOnce) {
    const char* warning = "cut.abf ends inside sweep 5: sweeps 1..4 are combined";
    struct Case {
        const char* name;
        std::function<int()> run;
        const char* output;
        std::size_t sweeps;
    };
    // The sources are added after this table is built; the lambdas call sources() when they run.
    // Concatenation takes the cut file alone, so its 4 sweeps are not mixed with those of
    // whole.abf, and the baseline is 4, the last whole sweep.
    const Case cases[] = {
        {"concatenate", [&] { return concatenateFiles(sources().first(1), TestRun().get(), "-c"); },
         "cut-c.abf", 4},
        {"average", [&] { return averageFiles(sources(), TestRun().get(), "-a"); }, "cut-a.abf", 4},
        {"subtract a baseline",
         [&] { return subtractBaseline(sources()[0], 4, false, TestRun().get(), "-s"); },
         "cut-s.abf", 4},
        {"subtract two files",
         [&] { return subtractFiles(sources()[0], sources()[1], false, TestRun().get(), "-t"); },
         "cut-t.abf", 4},
    };
    // The open list has to end at sweep 4, not at the 5 of the header: the average and the
    // two-file subtraction need as many sweeps here as whole.abf has.
    addSource("cut.abf", cut(), "1..");
    addSource("whole.abf", AbfFixture().samplesPerSweep(kSamples).sweeps(4), "1..");
    EXPECT_EQ(sources()[0].file.sweepTotal, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up over the cases, so each case compares those added since this point and
        // must find the warning exactly once.
        const std::size_t shown = host_.messages().size();
        ASSERT_EQ(c.run(), 1);
        const auto texts = messages();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + shown, texts.end()),
                  std::vector<std::string>{warning});
        const Written out = readWritten(path(c.output));
        ASSERT_EQ(out.sweeps16.size(), c.sweeps);
        for (const auto& sweep : out.sweeps16) EXPECT_EQ(sweep.size(), std::size_t{kSamples});
    }
}

// The cut is found in sweeps of 8 samples over two channels, and each of the four sweeps written
// holds the 4 samples of one channel.
TEST_F(TruncatedSource, ReductionTakesItsWholeSweeps) {
    addSource("cut.abf", cut(2));
    EXPECT_EQ(reduceToOneChannel(sources(), TestRun().get(), "-r"), 1);
    EXPECT_EQ(messages(),
              std::vector<std::string>{"cut.abf ends inside sweep 5: sweeps 1..4 are combined"});
    const Written out = readWritten(path("cut-r.abf"));
    ASSERT_EQ(out.sweeps16.size(), 4u);
    for (const auto& sweep : out.sweeps16) EXPECT_EQ(sweep.size(), std::size_t{kSamples});
}

TEST_F(TruncatedSource, TheSweepItEndsInsideIsNoBaselineAndNoListedSweep) {
    // Sweep 5 is counted by the header, so the file seems to have it, but it holds a single
    // sample.
    addSource("cut.abf", cut(), "5");
    EXPECT_EQ(subtractBaseline(sources()[0], 5, false, TestRun().get(), "-s"), -1);
    EXPECT_EQ(concatenateFiles(sources(), TestRun().get(), "-c"), -1);
    // Each run gives the warning first and then its own reason for stopping. For the
    // concatenation, dropping sweep 5 from the list leaves nothing to write.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "cut.abf ends inside sweep 5: sweeps 1..4 are combined",
                              "cut.abf ends inside sweep 5: it cannot be the baseline.",
                              "cut.abf ends inside sweep 5: sweeps 1..4 are combined",
                              "No sweeps selected.",
                          }));
    EXPECT_FALSE(exists("cut-s.abf"));
    EXPECT_FALSE(exists("cut-c.abf"));
}

}  // namespace
}  // namespace methodtest
