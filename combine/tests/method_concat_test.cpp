/*
 * Checks how the listed sweeps of several recordings are joined into one file, and above all what
 * happens to their times. Each test writes its sources, runs concatenateFiles and reads the output
 * back under the first source's name plus the suffix. Sweeps follow source order and, within a
 * source, list order. The start times and tags of a later source are converted to the output's
 * time unit and moved by the time between the two recordings' starts.
 */
#include "combine/methods.h"
#include "method_test_support.h"

namespace methodtest {
namespace {

using Concatenation = MethodTest;

TEST_F(Concatenation, OneSourceIsCopiedInListOrderWithItsTimes) {
    auto a = episodic({{1, 1}, {2, 2}, {3, 3}}, {10, 20, 30});
    a.tags({{15, "stim", 1, 0}});
    addSource("a.abf", a, "3,1");
    EXPECT_EQ(concatenateFiles(sources(), TestRun().get(), "-combined"), 1);
    Written out = readWritten(path("a-combined.abf"));
    // The list "3,1" is not sorted, so the start times run backwards, 30 and then 10. The tag
    // naming the source sits at the start of the first sweep written, 30, and so comes before the
    // tag at 15: the tags are not in time order either.
    EXPECT_EQ(out.sweeps16, (Sweeps16{{3, 3}, {1, 1}}));
    EXPECT_EQ(out.starts, (std::vector<std::int32_t>{30, 10}));
    EXPECT_EQ(out.tags, (std::vector<Tag>{{30, "a"}, {15, "stim"}}));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Concatenation, EventSweepsInTimeOrderAreWritten) {
    auto a = AbfFixture().mode(2).samplesPerSweep(2).date(20240115).startTime(3600);
    a.synch({{0, 2}, {100, 2}, {200, 2}});
    addSource("a.abf", a, "1,3");
    // The copy keeps a's sweeps and date and differs in its start time, so b's sweep 2, at 100 in
    // its own file, lands at 10000 + 100 = 10100.
    addSource("b.abf", AbfFixture(a).startTime(3601), "2");  // 10000 units later
    EXPECT_EQ(concatenateFiles(sources(), TestRun().get(), "-combined"), 1);
    EXPECT_EQ(readWritten(path("a-combined.abf")).starts,
              (std::vector<std::int32_t>{0, 200, 10100}));
}

TEST_F(Concatenation, LaterSourcesAreShiftedByTheTimeBetweenRecordingsInTheOutputsUnits) {
    struct Case {
        // The two shifts are 90 s / 10 us = 9000000 and 7200 s / 10 us = 720000000. The second
        // case crosses midnight and the end of a month, so the difference must come from date and
        // time together: the times of day alone would put b before a.
        const char* name;
        std::int32_t bDate, bTime;
        float bSynchUnit;    // microseconds
        std::int32_t ratio;  // of b's unit to the output's
        std::int32_t shift;  // in the output's units
    };
    // The first file starts on 2024-01-31 at 23:00:00 and counts in units of 10 us.
    const Case cases[] = {
        {"same day, 90 s later", 20240131, 82890, 10.0f, 1, 9000000},
        {"next month, 2 h later, in 100 us units", 20240201, 3600, 100.0f, 10, 720000000},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string a = "a" + std::to_string(i);
        const std::string b = "b" + std::to_string(i);
        addSource(a + ".abf", episodic({{1}, {2}}, {0, 500})
                                  .date(20240131)
                                  .startTime(82800)
                                  .synchTimeUnit(10)
                                  .tags({{7, "a", 1, 0}}));
        addSource(b + ".abf",
                  episodic({{3}, {4}, {5}}, {100, 200, 300})
                      .date(c.bDate)
                      .startTime(c.bTime)
                      .synchTimeUnit(c.bSynchUnit)
                      .tags({{-50, "b", 1, 0}}),
                  "3,2");
        // The sources of earlier cases stay in the list, so each case passes just the two it has
        // added.
        EXPECT_EQ(concatenateFiles(sources().last(2), TestRun().get(), "-combined"), 1);
        Written out = readWritten(path(a + "-combined.abf"));
        EXPECT_EQ(out.sweeps16, (Sweeps16{{1}, {2}, {5}, {4}}));
        // In the second case b's sweep at 300 becomes 300 * 10 + 720000000 = 720003000. Its tag at
        // -50, before b's own start, becomes 719999500, so negative times must be scaled and
        // shifted with their sign.
        EXPECT_EQ(out.starts, (std::vector<std::int32_t>{0, 500, 300 * c.ratio + c.shift,
                                                         200 * c.ratio + c.shift}));
        EXPECT_EQ(out.tags,
                  (std::vector<Tag>{{0, a + "," + b}, {7, "a"}, {-50 * c.ratio + c.shift, "b"}}));
    }
}

// The first file counts in sample intervals (100 us), the second in 20 us; 90 s apart. Every
// time lands where it was in seconds, rounded half away from zero to the output's unit.
TEST_F(Concatenation, TimesKeepTheirSecondsAcrossSynchTimeUnits) {
    addSource("a.abf", episodic({{1}}, {0}).synchTimeUnit(0).sampleInterval(100));
    // The last sweep starts at 50000 * 20 us = 1 s, which is 10000 output units after the shift of
    // 900000. The tag at 25000 lies half a second in and lands at 905000.
    addSource("b.abf", episodic({{2}, {3}, {4}, {5}}, {0, 7, 8, 50000})
                           .startTime(3690)
                           .synchTimeUnit(20)
                           .tags({{25000, "b", 1, 0}}));
    EXPECT_EQ(concatenateFiles(sources(), TestRun().get(), "-combined"), 1);
    Written out = readWritten(path("a-combined.abf"));
    EXPECT_EQ(out.sweeps16, (Sweeps16{{1}, {2}, {3}, {4}, {5}}));
    // 140 us is 1.4 units, 160 us 1.6.
    EXPECT_EQ(out.starts, (std::vector<std::int32_t>{0, 900000, 900001, 900002, 910000}));
    EXPECT_EQ(out.tags, (std::vector<Tag>{{0, "a,b"}, {905000, "b"}}));
    // The library call gives milliseconds, hence the division. Using the output's own header shows
    // that its time unit matches the numbers stored in it.
    auto seconds = [&](std::int32_t units) {
        return abfSynchUnitsToTime(&out.header, static_cast<std::uint32_t>(units)) / 1000;
    };
    EXPECT_DOUBLE_EQ(seconds(out.starts[4]), 91.0);
    EXPECT_DOUBLE_EQ(seconds(out.tags[1].time), 90.5);
}

TEST_F(Concatenation, CountsMayDifferAndAnEmptyListStillContributesItsTags) {
    auto b = episodic({{3}, {4}}, {0, 1000});
    b.startTime(3601).tags({{5, "b", 1, 0}});
    addSource("a.abf", episodic({{1}, {2}}));
    addSource("b.abf", b, "");
    addSource("c.abf", episodic({{7}, {8}, {9}}), "1..3");
    EXPECT_EQ(concatenateFiles(sources(), TestRun().get(), "-combined"), 1);
    Written out = readWritten(path("a-combined.abf"));
    // No sweep of b is written, and those of c follow a's directly, although the three files hold
    // different numbers of sweeps. The name of b still appears in the first tag.
    EXPECT_EQ(out.sweeps16, (Sweeps16{{1}, {2}, {7}, {8}, {9}}));
    // One second at 100 us per sample is 10000 units.
    EXPECT_EQ(out.tags, (std::vector<Tag>{{0, "a,b,c"}, {10005, "b"}}));
}

}  // namespace
}  // namespace methodtest
