/*
 * Holds the dialog's side of each combine method: its questions, how to withdraw it, the option
 * that chooses it and its suffix field. The option table asks these rows for dialog items, and the
 * planner reads their flags and suffixes. Rows are matched to the combine methods by command name,
 * so the names in both tables must agree.
 */
#include "appmodel/dialog_methods.h"

#include "combine/method_table.h"
#include "option_items.h"

// A null entry means the method lacks that part. concat has no questions and no flag, which is why
// planCombine falls back on it when nothing is checked.
std::span<const DialogMethodRow> dialogMethods() {
    static const DialogMethodRow rows[] = {
        {"concat", "Combined Suffix", nullptr, nullptr, nullptr,
         [](CombineOptions& o) { return &o.combinedSuffix; }},
        {"subtract", "Subtracted Suffix",
         [](std::vector<DialogItem>& items, CombineOptions& o, std::span<SelectedFile> files) {
             // One file can only be subtracted from within, so a baseline sweep is asked for too:
             // a file of 12 sweeps allows 1 to 12. The caller must pass at least one file.
             if (files.size() == 1) {
                 // Items keep pointers to the option fields, so the options must outlive the
                 // dialog items.
                 items.push_back(yesNoItem(o.subtract, "Subtract traces within this file?"));
                 items.push_back(rangeItem(o.baselineSweep, "Trace to use as baseline?", 1,
                                           files[0].sweepTotal));
             } else {
                 items.push_back(yesNoItem(o.subtract, "Subtract two files?"));
             }
             items.push_back(yesNoItem(o.invert, "Invert result?"));
         },
         [](CombineOptions& o) { o.subtract = o.invert = 'N'; },
         [](CombineOptions& o) { return &o.subtract; },
         [](CombineOptions& o) { return &o.subtractedSuffix; }},
        {"average", "Averaged Suffix",
         [](std::vector<DialogItem>& items, CombineOptions& o, std::span<SelectedFile>) {
             items.push_back(yesNoItem(o.average, "Average across files?"));
         },
         [](CombineOptions& o) { o.average = 'N'; }, [](CombineOptions& o) { return &o.average; },
         [](CombineOptions& o) { return &o.averagedSuffix; }},
        {"reduce", "Single Channel Suffix",
         [](std::vector<DialogItem>& items, CombineOptions& o, std::span<SelectedFile> files) {
             // Two files of different channel counts are asked without a question mark.
             const bool twoDiffer = files.size() == 2 && !sameChannels(factsOf(files));
             items.push_back(yesNoItem(o.reduce, twoDiffer ? "Remove Unnecessary Channels"
                                                           : "Remove Unnecessary Channels?"));
         },
         [](CombineOptions& o) { o.reduce = 'N'; }, [](CombineOptions& o) { return &o.reduce; },
         [](CombineOptions& o) { return &o.reducedSuffix; }},
    };
    return rows;
}

// The first row with the command wins; callers skip a method for which this returns null.
const DialogMethodRow* findDialogMethod(std::span<const DialogMethodRow> table,
                                        std::string_view command) {
    for (const DialogMethodRow& row : table)
        if (command == row.command) return &row;
    return nullptr;
}
