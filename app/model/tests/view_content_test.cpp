// What the main window shows for a selection and the last outputs, and what its Channel popup
// offers.

#include "appmodel/view_content.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using testing::ElementsAre;

// Six sources and two outputs give five bands: four sources, then the first output. The fourth
// label counts the sources left out, 6 - 4 = 2, and the output's label gives the total of outputs.
// An output band has an empty sweep list.
TEST(ViewContent, ShowsTheFirstFourFilesAndTheFirstOutputAndSaysWhatIsLeftOut) {
    CombineState state;
    // The hint appears only while there is neither a source nor an output; below it has to be
    // empty.
    EXPECT_EQ(viewContent(state, {}).hint, kNoSelectionHint);
    for (int i = 1; i <= 6; ++i) {
        SelectedFile source;
        source.path = "/data/f" + std::to_string(i) + ".abf";
        std::strcpy(source.sweepList.data(), "1..4");
        state.sources.push_back(source);
    }
    const ViewContent content =
        viewContent(state, {"/data/f1-reduced.abf", "/data/f2-reduced.abf"});
    EXPECT_EQ(content.hint, "");
    ASSERT_EQ(content.bands.size(), 5u);
    EXPECT_EQ(content.bands[0].path, "/data/f1.abf");
    EXPECT_EQ(content.bands[0].sweepList, "1..4");
    EXPECT_EQ(content.bands[3].label, "f4.abf: sweeps 1..4; 2 more files not shown");
    EXPECT_EQ(content.bands[4].path, "/data/f1-reduced.abf");
    EXPECT_EQ(content.bands[4].label, "Output: f1-reduced.abf (first of 2 outputs)");
    EXPECT_EQ(content.bands[4].sweepList, "");
}

TEST(ViewContent, EveryBandTakesTheViewChoiceAndAChangedChoiceIsNewContent) {
    CombineState state;
    SelectedFile source;
    source.path = "/data/f1.abf";
    std::strcpy(source.sweepList.data(), "1..");
    state.sources.push_back(source);
    const ViewChoice choice{"Vm", true};
    const ViewContent content = viewContent(state, {"/data/f1-averaged.abf"}, choice);
    ASSERT_EQ(content.bands.size(), 2u);
    for (const TraceBand& band : content.bands) {
        EXPECT_EQ(band.channelName, "Vm");
        EXPECT_TRUE(band.storedCounts);
    }
    // Equal inputs compare equal even though the contents were built separately. Going back to the
    // default choice, or dropping the output and with it a band, must each count as a change.
    EXPECT_TRUE(sameContent(content, viewContent(state, {"/data/f1-averaged.abf"}, choice)));
    EXPECT_FALSE(sameContent(content, viewContent(state, {"/data/f1-averaged.abf"})));
    EXPECT_FALSE(sameContent(content, viewContent(state, {}, choice)));
}

TEST(ChannelChoices, OffersTheDrawnNamesOnceInOrderAndKeepsAChoiceNoFileHas) {
    // The third band keeps an empty name list and must add nothing. The others show that "Vm" is
    // offered once, at its first position, and that the empty name is skipped.
    std::vector<BandResult> drawn(3);
    drawn[0].channelNames = {"Im", "Vm"};
    drawn[1].channelNames = {"Vm", "", "Iext"};
    EXPECT_THAT(channelChoices(drawn, {}), ElementsAre("Im", "Vm", "Iext"));
    EXPECT_THAT(channelChoices(drawn, {"Vm", false}), ElementsAre("Im", "Vm", "Iext"));
    // A chosen name that no band has goes to the end, so the current choice stays on offer; "Vm"
    // above is already present and is not added again.
    EXPECT_THAT(channelChoices(drawn, {"Temp", false}), ElementsAre("Im", "Vm", "Iext", "Temp"));
    EXPECT_THAT(channelChoices({}, {}), ElementsAre());
}

}  // namespace
