#include "appmodel/dialog_methods.h"

#include "option_items.h"

namespace {

bool sameChannels(std::span<const SourceFile> files) {
    for (const SourceFile& f : files)
        if (f.channelCount != files.front().channelCount) return false;
    return true;
}

}  // namespace

std::span<const DialogMethodRow> dialogMethods() {
    static const DialogMethodRow rows[] = {
        {"concat", "Combined Suffix", nullptr, nullptr},
        {"subtract", "Subtracted Suffix",
         [](std::vector<DialogItem>& items, CombineOptions& o, std::span<SourceFile> files) {
             if (files.size() == 1) {
                 items.push_back(yesNoItem(o.subtract, "Subtract traces within this file?"));
                 items.push_back(rangeItem(o.baselineSweep, "Trace to use as baseline?", 1,
                                           files[0].sweepTotal));
             } else {
                 items.push_back(yesNoItem(o.subtract, "Subtract two files?"));
             }
             items.push_back(yesNoItem(o.invert, "Invert result?"));
         },
         [](CombineOptions& o) { o.subtract = o.invert = 'N'; }},
        {"average", "Averaged Suffix",
         [](std::vector<DialogItem>& items, CombineOptions& o, std::span<SourceFile>) {
             items.push_back(yesNoItem(o.average, "Average across files?"));
         },
         [](CombineOptions& o) { o.average = 'N'; }},
        {"reduce", "Single Channel Suffix",
         [](std::vector<DialogItem>& items, CombineOptions& o, std::span<SourceFile> files) {
             // Two files of different channel counts are asked without a question mark.
             const bool twoDiffer = files.size() == 2 && !sameChannels(files);
             items.push_back(yesNoItem(o.reduce, twoDiffer ? "Remove Unnecessary Channels"
                                                           : "Remove Unnecessary Channels?"));
         },
         [](CombineOptions& o) { o.reduce = 'N'; }},
    };
    return rows;
}

const DialogMethodRow* findDialogMethod(std::span<const DialogMethodRow> table,
                                        std::string_view command) {
    for (const DialogMethodRow& row : table)
        if (command == row.command) return &row;
    return nullptr;
}
