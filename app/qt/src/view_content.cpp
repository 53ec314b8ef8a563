/*
 * Decides what the trace view is to draw: a band for each selected source up to a limit, then one
 * for the first output. The view choice is copied into all of them, and a hint takes their place
 * when there are none.
 */
#include "app/view_content.h"

#include <algorithm>
#include <cstring>

#include "platform/paths.h"

namespace {

std::string fileName(std::string_view path) { return std::string(fileNamePart(path)); }

}  // namespace

ViewContent viewContent(const CombineState& state, const std::vector<std::string>& outputs,
                        const ViewChoice& choice) {
    ViewContent content;
    const std::size_t shown = std::min(state.sources.size(), kMaxSourceBands);
    for (std::size_t i = 0; i < shown; ++i) {
        const SelectedFile& source = state.sources[i];
        TraceBand band;
        band.path = source.path;
        // The length is bounded by the array, so a list that fills it without a terminating zero
        // is still read correctly.
        band.sweepList.assign(source.sweepList.data(),
                              strnlen(source.sweepList.data(), source.sweepList.size()));
        band.label = fileName(source.path) + ": sweeps " + band.sweepList;
        // Only the last band shown carries the note: with one source over the limit its label ends
        // in "; 1 more file not shown".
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
