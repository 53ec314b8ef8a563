/*
 * Checks how the option dialog's table is built from the selected files: which pages and questions
 * appear, which options are forced off, and where each item stores its value. The sources are made
 * in memory, and refreshOptions then derives sweep lists, flags and table from them, so sources
 * must be in place before it is called. The tests read the table back through its page sizes, feed
 * it a parameter file, and push it past its limits. Items point straight into the state, so an
 * edit or a value read from a file lands in the options themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appmodel/combine_state.h"
#include "option_items.h"
#include "paramdlg/parameter_files.h"
#include "platform/headless.h"
#include "platform/profile.h"
#include "testsupport/scratch.h"
#include "testsupport/toy_method.h"

namespace {

using Pages = std::vector<std::vector<std::string>>;

// The same four labels close every selection's table, and are its only page when nothing is
// selected.
const std::vector<std::string> kSuffixPage = {"Combined Suffix", "Subtracted Suffix",
                                              "Averaged Suffix", "Single Channel Suffix"};

SelectedFile makeSource(std::string name, int16_t channels, int32_t sweeps) {
    SelectedFile f;
    // Built before the name is moved from on the next line.
    f.path = "/data/" + name + ".abf";
    f.baseName = std::move(name);
    f.channelCount = channels;
    f.sweepTotal = sweeps;
    f.operationMode = 5;
    return f;
}

// Clears first, so a test can call it again to change the selection while the options keep their
// values. The files are f1, f2 and so on, with 20 sweeps each.
void select(CombineState& state, const std::vector<int16_t>& channels) {
    state.sources.clear();
    for (size_t i = 0; i < channels.size(); ++i)
        state.sources.push_back(makeSource("f" + std::to_string(i + 1), channels[i], 20));
    refreshOptions(state);
}

Pages pagesOf(const DialogSpec& dialog) {
    Pages pages;
    // One pointer runs through all the pages, since the items lie end to end. The sizes start at
    // index 1, behind the page count.
    const DialogItem* item = dialog.items;
    for (uint32_t p = 1; p <= dialog.pageSizes[0]; ++p) {
        pages.emplace_back();
        for (uint32_t i = 0; i < dialog.pageSizes[p]; ++i) pages.back().push_back((item++)->label);
    }
    return pages;
}

std::vector<std::string> namesOf(const DialogSpec& dialog) {
    std::vector<std::string> names;
    if (dialog.pageSizes[0] == 1) return {dialog.pageNames[0]};
    // Names are counted from 0, unlike the sizes, which have the page count in front.
    for (uint32_t p = 0; p < dialog.pageSizes[0]; ++p) names.push_back(dialog.pageNames[p]);
    return names;
}

// The options buildOptionTable forced to 'N' when all started as 'Y'.
std::string forced(const CombineOptions& o) {
    // The letters come out in the fixed order S, I, A, R, and the expected texts must keep to it:
    // "SIA", not "AIS".
    std::string s;
    if (o.subtract == 'N') s += 'S';
    if (o.invert == 'N') s += 'I';
    if (o.average == 'N') s += 'A';
    if (o.reduce == 'N') s += 'R';
    return s;
}

TEST(OptionTable, PagesAndItemsFollowTheSelection) {
    const std::string subtract1 = "Subtract traces within this file?";
    const std::string baseline = "Trace to use as baseline?";
    const std::string invert = "Invert result?";
    const std::string average = "Average across files?";
    const std::string reduce = "Remove Unnecessary Channels?";
    struct Case {
        std::vector<int16_t> channels;
        std::vector<std::string> methodPage;  // empty: no selection, only the suffix page
        std::string forcedOff;
    };
    // Subtraction is offered for one file or for two with equal channel counts, averaging for two
    // or more files with equal counts, and removal when some file has more than one channel. So 2,
    // 3 leaves only removal and forces "SIA", while an empty selection forces nothing.
    const Case cases[] = {
        {{}, {}, ""},
        {{1}, {subtract1, baseline, invert}, "AR"},
        {{3}, {subtract1, baseline, invert, reduce}, "A"},
        {{1, 1}, {"Subtract two files?", invert, average}, "R"},
        {{2, 2}, {"Subtract two files?", invert, average, reduce}, ""},
        {{2, 3}, {"Remove Unnecessary Channels"}, "SIA"},
        {{1, 1, 1}, {average}, "SIR"},
        {{2, 2, 2, 2}, {average, reduce}, "SI"},
        {{2, 2, 1}, {reduce}, "SIA"},
        {{1, 2, 1}, {reduce}, "SIA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.channels));
        CombineState state;
        setDefaultOptions(state.options);
        // All start as 'Y', so an 'N' found afterwards can only come from the refresh.
        state.options.subtract = state.options.invert = state.options.average =
            state.options.reduce = 'Y';
        select(state, c.channels);

        Pages expected;
        // Without files there is neither a method nor a sweep list to ask for, which leaves a
        // single page.
        if (c.methodPage.empty()) {
            expected = {kSuffixPage};
            EXPECT_EQ(namesOf(state.optionDialog), std::vector<std::string>{"File Suffix"});
        } else {
            std::vector<std::string> files;
            // The middle page has one item per file, labelled with its base name, in the order of
            // selection.
            for (const SourceFile& f : state.sources) files.push_back(f.baseName);
            expected = {c.methodPage, files, kSuffixPage};
            EXPECT_EQ(
                namesOf(state.optionDialog),
                (std::vector<std::string>{"Combine Method", "File Information", "File Suffix"}));
        }
        EXPECT_EQ(pagesOf(state.optionDialog), expected);
        EXPECT_EQ(forced(state.options), c.forcedOff);
    }
}

TEST(OptionTable, ItemsPointAtTheOptionsAndTheSweepLists) {
    CombineState state;
    setDefaultOptions(state.options);
    state.sources = {makeSource("cell 3", 1, 12)};
    // A stray character in the list shows that the refresh replaces old text: the list must read
    // "1..12" afterwards.
    state.sources[0].sweepList[0] = 'x';
    refreshOptions(state);

    const DialogItem* items = state.optionDialog.items;
    CombineOptions& o = state.options;
    // Addresses are compared, not values, because the dialog edits the options in place.
    EXPECT_EQ(items[0].value, &o.subtract);
    EXPECT_EQ(items[0].flags, uint32_t{KindYesNo});
    EXPECT_EQ(items[1].value, &o.baselineSweep);
    EXPECT_EQ(items[1].flags, uint32_t{KindInteger | FlagRange});
    // The baseline is a sweep number counted from 1, so its upper limit is the file's sweep total.
    EXPECT_EQ(items[1].minimum, 1);
    EXPECT_EQ(items[1].maximum, 12);
    EXPECT_EQ(items[2].value, &o.invert);
    // The break flag sits on the last item of a page: here on the third question, and below on the
    // only sweep list.
    EXPECT_EQ(items[2].flags, uint32_t{KindYesNo | FlagPageBreak});

    EXPECT_EQ(items[3].value, state.sources[0].sweepList.data());
    EXPECT_EQ(items[3].flags, uint32_t{KindText | FlagRange | FlagPageBreak});
    EXPECT_EQ(items[3].minimum, 1);
    EXPECT_EQ(items[3].maximum, 12);
    EXPECT_STREQ(state.sources[0].sweepList.data(), "1..12");

    const std::array<char, kSuffixSize>* suffixes[] = {&o.combinedSuffix, &o.subtractedSuffix,
                                                       &o.averagedSuffix, &o.reducedSuffix};
    const char* defaults[] = {"-combined", "-subtracted", "-averaged", "-reduced"};
    for (int i = 0; i < 4; ++i) {
        // The suffixes start at item 4, after three questions and one sweep list. None has a break
        // flag, as no page follows.
        EXPECT_EQ(items[4 + i].value, suffixes[i]->data());
        EXPECT_EQ(items[4 + i].flags, uint32_t{KindText});
        EXPECT_EQ(items[4 + i].valueSize, kSuffixSize);
        EXPECT_STREQ(suffixes[i]->data(), defaults[i]);
    }
}

TEST(OptionTable, OnlyTheFirstTenFilesGetASweepListItem) {
    CombineState state;
    setDefaultOptions(state.options);
    select(state, std::vector<int16_t>(12, 1));
    Pages pages = pagesOf(state.optionDialog);
    ASSERT_EQ(pages.size(), 3u);
    // The limit is on the items only. The eleventh and twelfth files stay in the selection, with
    // full lists of their own and counted in fileCount.
    EXPECT_EQ(pages[1].size(), 10u);
    EXPECT_EQ(pages[1].back(), "f10");
    EXPECT_STREQ(state.sources[11].sweepList.data(), "1..20");
    EXPECT_EQ(state.options.fileCount, 12);
}

TEST(OptionTable, UnshownOptionsKeepTheirValues) {
    CombineState state;
    setDefaultOptions(state.options);
    state.options.subtract = 'Y';
    state.options.baselineSweep = 4;
    select(state, {1, 1, 1});
    // With three files subtraction is not offered, so the refresh clears it.
    EXPECT_EQ(state.options.subtract, 'N');  // forced by the three-file table
    state.options.subtract = 'Y';
    // The empty selection has no method page, so nothing is forced and the 'Y' set just above
    // stays. The baseline sweep survives both selections, though neither shows it.
    select(state, {});
    EXPECT_EQ(state.options.subtract, 'Y');
    EXPECT_EQ(state.options.baselineSweep, 4);
}

// Someone else's parameter file: a suffix and a sweep list read from it pass the checks a typed
// one does; what is refused keeps the field's value and is listed in the one box.
TEST(OptionTable, ParameterFileValuesPassTheTypedChecks) {
    CombineState state;
    setDefaultOptions(state.options);
    select(state, {1, 1});
    testsupport::ScratchDir dir;
    const std::string file = dir.file("shared.smx");
    // 136 characters with the dash, 9 over the limit of 127. The suffix of 127 characters in the
    // lines below is the longest that still passes.
    const std::string tooLong = "-" + std::string(135, 'a');
    const std::pair<const char*, std::string> lines[] = {
        {"f1", "X1..3"},
        {"f2", "2..5"},
        {"Combined Suffix", "/../evil"},
        {"Subtracted Suffix", "-diff"},
        {"Averaged Suffix", tooLong},
        {"Single Channel Suffix", std::string(127, 'r')},
    };
    // The keys are the item labels, so a sweep list is stored under its file's base name.
    for (const auto& [key, value] : lines) profileWriteString(kParameterSection, key, value, file);
    HeadlessPlatform platform;
    PlatformScope scope(platform);
    // The choice is queued first, because reading the parameters asks for a file through the
    // platform.
    platform.chooseNextOpen(file);
    readParameterFile(kNoWindow, state.optionDialog);

    const CombineOptions& o = state.options;
    // "X1..3" excludes sweeps from nothing, so it is refused and the full list stays. The good
    // values for f2 and the subtracted suffix are still taken: one bad line does not reject the
    // file.
    EXPECT_STREQ(state.sources[0].sweepList.data(), "1..20");
    EXPECT_STREQ(state.sources[1].sweepList.data(), "2..5");
    EXPECT_STREQ(o.combinedSuffix.data(), "-combined");
    EXPECT_STREQ(o.subtractedSuffix.data(), "-diff");
    EXPECT_STREQ(o.averagedSuffix.data(), "-averaged");
    EXPECT_EQ(o.reducedSuffix.data(), std::string(127, 'r'));
    // Three values were refused, yet they share one box, each with its reason and the value kept.
    ASSERT_EQ(platform.messages().size(), 1u);
    EXPECT_EQ(platform.messages()[0].caption, "Parameter Error");
    EXPECT_EQ(platform.messages()[0].text,
              "Some values in " + file +
                  " cannot be used:\n"
                  "f1=X1..3 must be a valid list of numbers between 1 and 20 (at character 1: an "
                  "exclusion needs the sweeps it excludes from: write 1..20,X1..3); kept 1..20.\n"
                  "Combined Suffix=/../evil The file suffix must not contain '/': outputs are "
                  "written next to their sources; kept -combined.\n"
                  "Averaged Suffix=" +
                  tooLong + " The file suffix is too long: 136 characters, at most 127; kept " +
                  "-averaged.");
}

}  // namespace

namespace {

// The toy method's dialog half: with a question on a page of its own, or with none.
DialogMethodRow toyDialogRow(bool ownPage) {
    // With null in the two places for adding and withdrawing, the row contributes no question,
    // only its suffix item.
    DialogMethodRow row{"toy",
                        "Toy Suffix",
                        nullptr,
                        nullptr,
                        [](CombineOptions&) { return &testsupport::Toy::flag; },
                        [](CombineOptions&) { return &testsupport::Toy::suffix; }};
    if (ownPage) {
        row.addItems = [](std::vector<DialogItem>& items, CombineOptions&,
                          std::span<SelectedFile>) {
            DialogItem item = yesNoItem(testsupport::Toy::flag, "Toy the files?");
            // Closes the page after this item, so each toy row that asks its question takes up a
            // whole page.
            item.flags |= FlagPageBreak;
            items.push_back(item);
        };
    }
    return row;
}

// A table over its limits is cut to them and says so in the toolkit's boxes, in order, which
// its caller shows: the model shows none itself.
TEST(OptionTable, ATableOverItsLimitsReturnsTheToolkitsBoxes) {
    // Notices are compared whole, so caption, icon and owner have to match as well as the text.
    const Notice room{MessageError, "Exiting on error", "Not enough room for dialog menu items",
                      IconNone, kNoWindow};
    const Notice pages{MessageError, "Exiting on error", "Error in Dialog Preparation, pagesizes",
                       IconNone, kNoWindow};
    // Two files give 2 list items. 45 rows without a question add 45 suffixes: 47 items, cut to 2
    // + 42 = 44. 25 rows with questions make 25 + 2 + 25 = 52 items and far more than four pages,
    // so both limits are reported, the one for items first.
    struct Case {
        const char* name;
        size_t rows;  // of the toy method, each with a suffix item
        bool ownPage;
        Notices notices;
        std::vector<uint32_t> pageSizes;  // the count, then the sizes
    } cases[] = {
        {"five pages", 5, true, {pages}, {4, 1, 1, 1, 1}},
        {"47 items", 45, false, {room}, {2, 2, 42}},
        {"both", 25, true, {room, pages}, {4, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same row repeated: each copy finds the single dialog row by its command and adds
        // that row's items again.
        const std::vector<CombineMethodRow> rows(c.rows, testsupport::toyMethodRow());
        const DialogMethodRow dialogRows[] = {toyDialogRow(c.ownPage)};
        HeadlessPlatform platform;
        PlatformScope scope(platform);
        CombineState state;
        setDefaultOptions(state.options);
        state.sources = {makeSource("a", 1, 4), makeSource("b", 1, 4)};
        // The file count and the files are set by hand, since refreshOptions is not called here
        // and buildOptionTable takes the selection from the options.
        state.options.fileCount = 2;
        state.options.files = state.sources;
        EXPECT_EQ(buildOptionTable(state.optionDialog, state.options, state.optionTable, rows,
                                   dialogRows),
                  c.notices);
        EXPECT_TRUE(platform.messages().empty());
        const uint32_t* sizes = state.optionDialog.pageSizes;
        // The range covers the count and the sizes behind it, sizes[0] + 1 numbers: 4 followed by
        // four ones, or 2 followed by 2 and 42.
        EXPECT_EQ(std::vector<uint32_t>(sizes, sizes + sizes[0] + 1), c.pageSizes);
    }
}

}  // namespace
