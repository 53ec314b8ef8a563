#pragma once
// What the main window's view shows for a selection and the outputs of the last Go.

#include <string>
#include <vector>

#include "app/trace_view.h"
#include "appmodel/combine_state.h"

inline constexpr std::size_t kMaxSourceBands = 4;
inline constexpr char kNoSelectionHint[] = "File, Open... to choose recordings";

// How the bands show their files: the channel of this name where a file has one (else the
// first sampled), in units or as the stored counts.
struct ViewChoice {
    std::string channelName;
    bool storedCounts = false;
};

// A channel of each of the first kMaxSourceBands sources with its sweep list, then the first
// output, if any; the hint when nothing is selected and nothing was written.
ViewContent viewContent(const CombineState& state, const std::vector<std::string>& outputs,
                        const ViewChoice& choice = {});
