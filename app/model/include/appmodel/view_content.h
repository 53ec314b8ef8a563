#pragma once
// What the main window's view shows for a selection and the outputs of the last Go, and the
// choices of its View menu; both shells draw what this says.

#include <string>
#include <vector>

#include "appmodel/combine_state.h"
#include "view/trace_band.h"

inline constexpr std::size_t kMaxSourceBands = 4;
inline constexpr char kNoSelectionHint[] = "File, Open... to choose recordings";

// The View menu: a check item for the stored counts and a popup of channels, whose first item
// draws each file's first sampled channel.
inline constexpr char kViewMenuText[] = "&View";
inline constexpr char kStoredCountsText[] = "Stored &counts";
inline constexpr char kChannelMenuText[] = "C&hannel";
inline constexpr char kFirstSampledText[] = "&First sampled";

// How the bands show their files: the channel of this name where a file has one (else the
// first sampled), in units or as the stored counts.
struct ViewChoice {
    std::string channelName;
    bool storedCounts = false;
};

// What the view shows: bands top to bottom, or the hint when there are none.
struct ViewContent {
    std::vector<TraceBand> bands;
    std::string hint;
};

bool sameContent(const ViewContent& a, const ViewContent& b);

// A channel of each of the first kMaxSourceBands sources with its sweep list, then the first
// output, if any; the hint when nothing is selected and nothing was written.
ViewContent viewContent(const CombineState& state, const std::vector<std::string>& outputs,
                        const ViewChoice& choice = {});

// The channel names the Channel popup offers after its first item: those the drawn bands sample,
// in the order they first appear, then the chosen one if none of them has it.
std::vector<std::string> channelChoices(const std::vector<BandResult>& drawn,
                                        const ViewChoice& choice);
