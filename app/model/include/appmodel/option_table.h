#pragma once
// The option dialog's item table, built from the combine options and the selection.

#include <array>
#include <cstdint>
#include <span>

#include "appmodel/combine_options.h"
#include "appmodel/dialog_methods.h"
#include "appmodel/notice.h"
#include "combine/method_table.h"
#include "paramdlg/dialog_spec.h"

inline constexpr size_t kOptionItemSlots = 44;
inline constexpr size_t kMaxOptionPages = 4;

// Storage of the option table that buildOptionTable installs into the option dialog.
struct OptionTable {
    std::array<DialogItem, kOptionItemSlots> items{};
    std::array<uint32_t, kMaxOptionPages + 1> pageSizes{};  // [0] page count, then the sizes
    std::array<const char*, kMaxOptionPages> pageNames{};
};

// Fills the table for options.fileCount files (method page, one sweep-list item for each of the
// first ten files, suffix page) and installs it into the dialog. A table over its limits is cut
// to them, and the toolkit's boxes that say so are returned.
Notices buildOptionTable(DialogSpec& dialog, CombineOptions& options, OptionTable& table);

// The same with the methods of the given tables (an engine row without a dialog row has no
// questions and no suffix item).
Notices buildOptionTable(DialogSpec& dialog, CombineOptions& options, OptionTable& table,
                         std::span<const CombineMethodRow> methods,
                         std::span<const DialogMethodRow> dialogRows);
