#pragma once
// The engine's part of the application record: the selection, the options and the option
// dialog whose item table points into both.

#include <array>
#include <string>
#include <vector>

#include "appmodel/combine_options.h"
#include "appmodel/option_table.h"
#include "paramdlg/dialog_spec.h"
#include "platform/places.h"
#include "platform/platform.h"

struct CombineState {
    std::string dataDirectory = defaultDataDirectory();  // of the last confirmed selection
    std::vector<std::string> sourcePaths;  // at most kMaxSources; its size is the selection count
    std::vector<SelectedFile> sources;     // described records of sourcePaths, same order
    CombineOptions options;
    OptionTable optionTable;
    DialogSpec optionDialog;
    OpenFileRequest openDialogSetup;

    CombineState() = default;
    // The option table points into this record.
    CombineState(const CombineState&) = delete;
    CombineState& operator=(const CombineState&) = delete;
};

// fileCount and files from the selection, every sweep list back to "1..<sweepTotal>", and the
// option table rebuilt into optionDialog; what the table leaves to show.
Notices refreshOptions(CombineState& state);
