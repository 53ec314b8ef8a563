#pragma once
// The option dialog's half of each combine method: its Y/N option and suffix field, its questions
// on the method page, its suffix item, and the options reset when the method does not fit the
// selection. A row goes with the engine's row of the same command (combine/method_table.h).

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "appmodel/combine_options.h"
#include "paramdlg/dialog_spec.h"

struct DialogMethodRow {
    const char* command;      // the engine's row it belongs to
    const char* suffixLabel;  // its item on the suffix page
    // Its questions for a selection the method fits; null for none.
    void (*addItems)(std::vector<DialogItem>& items, CombineOptions& options,
                     std::span<SelectedFile> files);
    // Resets its options ('N') when the method does not fit; null for none.
    void (*withdraw)(CombineOptions& options);
    // Its Y/N option, or null for the method Go runs when no other is chosen (one such row).
    char* (*flag)(CombineOptions& options);
    std::array<char, kSuffixSize>* (*suffix)(CombineOptions& options);
};

// The built-in methods' dialog rows.
std::span<const DialogMethodRow> dialogMethods();

// The row of the command, or null.
const DialogMethodRow* findDialogMethod(std::span<const DialogMethodRow> table,
                                        std::string_view command);
