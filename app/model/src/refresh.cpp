/*
 * Brings the options and the option table in line with the selected sources, giving each source
 * its full sweep range.
 */
#include <charconv>
#include <cstring>

#include "appmodel/combine_state.h"

Notices refreshOptions(CombineState& state) {
    state.options.fileCount = static_cast<int32_t>(state.sources.size());
    state.options.files = state.sources;
    for (SelectedFile& source : state.sources) {
        char* list = source.sweepList.data();
        std::memcpy(list, "1..", 3);
        // Keeps one byte back for the NUL; a total of 12 gives "1..12".
        char* end =
            std::to_chars(list + 3, list + source.sweepList.size() - 1, source.sweepTotal).ptr;
        *end = '\0';
    }
    return buildOptionTable(state.optionDialog, state.options, state.optionTable);
}
