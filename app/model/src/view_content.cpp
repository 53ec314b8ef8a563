/*
 * Builds a description of what the view should draw from the selection, the outputs and the
 * channel choice, without drawing it. Source bands come first, up to a limit, then one band for
 * the first output, and the channel choice is stamped on them all at the end. Two descriptions can
 * be compared to see whether anything changed, and the results of drawing feed the list of
 * channels to offer.
 */
#include "appmodel/view_content.h"

#include <algorithm>
#include <cstring>

#include "platform/paths.h"

namespace {

std::string fileName(std::string_view path) { return std::string(fileNamePart(path)); }

bool sameBand(const TraceBand& a, const TraceBand& b) {
    // A field added to the band must be compared here too, or a change in it alone would pass as
    // the same content.
    return a.path == b.path && a.sweepList == b.sweepList && a.channel == b.channel &&
           a.channelName == b.channelName && a.storedCounts == b.storedCounts &&
           a.label == b.label && a.maxSweeps == b.maxSweeps && a.sampleBudget == b.sampleBudget;
}

}  // namespace

bool sameContent(const ViewContent& a, const ViewContent& b) {
    // Given both ends, std::equal also finds lists of different length unequal.
    return a.hint == b.hint &&
           std::equal(a.bands.begin(), a.bands.end(), b.bands.begin(), b.bands.end(), sameBand);
}

ViewContent viewContent(const CombineState& state, const std::vector<std::string>& outputs,
                        const ViewChoice& choice) {
    ViewContent content;
    const std::size_t shown = std::min(state.sources.size(), kMaxSourceBands);
    for (std::size_t i = 0; i < shown; ++i) {
        const SelectedFile& source = state.sources[i];
        TraceBand band;
        band.path = source.path;
        // The length is bounded by the array, so a list that fills it without a NUL is not read
        // past its end.
        band.sweepList.assign(source.sweepList.data(),
                              strnlen(source.sweepList.data(), source.sweepList.size()));
        band.label = fileName(source.path) + ": sweeps " + band.sweepList;
        // The last band shown speaks for the files left out: with a limit of 3, five files would
        // add "; 2 more files not shown" to the third.
        if (i + 1 == shown && state.sources.size() > shown) {
            const std::size_t more = state.sources.size() - shown;
            band.label += "; " + std::to_string(more) + (more == 1 ? " more file" : " more files") +
                          " not shown";
        }
        content.bands.push_back(std::move(band));
    }
    if (!outputs.empty()) {
        TraceBand band;
        band.path = outputs.front();
        band.label = "Output: " + fileName(outputs.front());
        if (outputs.size() > 1)
            band.label += " (first of " + std::to_string(outputs.size()) + " outputs)";
        content.bands.push_back(std::move(band));
    }
    for (TraceBand& band : content.bands) {
        band.channelName = choice.channelName;
        band.storedCounts = choice.storedCounts;
    }
    if (content.bands.empty()) content.hint = kNoSelectionHint;
    return content;
}

std::vector<std::string> channelChoices(const std::vector<BandResult>& drawn,
                                        const ViewChoice& choice) {
    std::vector<std::string> names;
    auto offer = [&names](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const BandResult& result : drawn)
        for (const std::string& name : result.channelNames) offer(name);
    // Offered even when no drawn band has it, so the current choice does not drop out of the list.
    offer(choice.channelName);
    return names;
}
