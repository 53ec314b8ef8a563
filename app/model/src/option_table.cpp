/*
 * Builds the option dialog's pages from the selection: the questions of the methods offered, a
 * sweep list for each of the first files, then the output suffixes. Page breaks are marked on the
 * items first, and fillPages turns them into page sizes and names. The dialog ends up pointing
 * into the table, and the items into the options and files, so these must all stay in place while
 * the dialog is used.
 */
#include "appmodel/option_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "option_items.h"

namespace {

// The questions of every method the selection is offered, in table order; the last one closes
// the method page. A method not offered has its options withdrawn.
void addMethodItems(std::vector<DialogItem>& items, CombineOptions& o,
                    std::span<SelectedFile> files, std::span<const CombineMethodRow> methods,
                    std::span<const DialogMethodRow> dialogRows) {
    // Without files there is nothing to ask, and the rows' questions may read the first file.
    if (files.empty()) return;
    const size_t first = items.size();
    const std::vector<SourceFile> facts = factsOf(files);
    for (const CombineMethodRow& row : methods) {
        const DialogMethodRow* dialog = findDialogMethod(dialogRows, row.command);
        if (!dialog) continue;
        if (row.offered(facts)) {
            if (dialog->addItems) dialog->addItems(items, o, files);
        } else if (dialog->withdraw) {
            // Resets the answers of a method that is not offered, so an old 'Y' cannot choose it
            // at Go.
            dialog->withdraw(o);
        }
    }
    // Marks a break only if this function added something.
    if (items.size() > first) items.back().flags |= FlagPageBreak;
}

// Only the first ten files get a sweep-list item; the others keep all their sweeps.
constexpr size_t kMaxFileItems = 10;

void addFileItems(std::vector<DialogItem>& items, std::span<SelectedFile> files) {
    size_t count = std::min(files.size(), kMaxFileItems);
    for (size_t i = 0; i < count; ++i) {
        DialogItem item = textItem(files[i].sweepList, files[i].baseName.c_str());
        // On a text item the range bounds the sweep numbers, from 1 to the file's total.
        item.flags |= FlagRange;
        item.minimum = 1;
        item.maximum = files[i].sweepTotal;
        items.push_back(item);
    }
    if (count > 0) items.back().flags |= FlagPageBreak;
}

// pageSizes[0] holds the number of pages and the sizes follow. Four method questions, two files
// and four suffixes give 3, 4, 2, 4.
void fillPages(OptionTable& table, size_t itemCount, Notices& notices) {
    uint32_t& pageCount = table.pageSizes[0];
    uint32_t onPage = 0;
    for (size_t i = 0; i < itemCount; ++i) {
        ++onPage;
        bool last = i + 1 == itemCount;
        // The last item closes a page only if an earlier one exists; a table without any break is
        // handled below as a single page.
        if (!(table.items[i].flags & FlagPageBreak) && !(pageCount > 0 && last)) continue;
        // Stops before writing past the array; the items left over belong to no page.
        if (pageCount == kMaxOptionPages) {
            notices.push_back(toolkitNotice("Error in Dialog Preparation, pagesizes"));
            break;
        }
        table.pageSizes[++pageCount] = onPage;
        onPage = 0;
    }
    if (pageCount == 0) {
        pageCount = 1;
        table.pageSizes[1] = static_cast<uint32_t>(itemCount);
    }
    // A single page means no files are selected, so only the suffixes are there.
    if (pageCount == 1) {
        table.pageNames[0] = "File Suffix";
    } else {
        table.pageNames[0] = "Combine Method";
        table.pageNames[1] = "File Information";
        table.pageNames[2] = "File Suffix";
    }
}

}  // namespace

Notices buildOptionTable(DialogSpec& dialog, CombineOptions& options, OptionTable& table) {
    return buildOptionTable(dialog, options, table, combineMethods(), dialogMethods());
}

Notices buildOptionTable(DialogSpec& dialog, CombineOptions& options, OptionTable& table,
                         std::span<const CombineMethodRow> methods,
                         std::span<const DialogMethodRow> dialogRows) {
    // Starts from an empty table, so no item of the previous selection survives.
    table = OptionTable{};
    Notices notices;
    std::span<SelectedFile> files = selectedFiles(options);

    std::vector<DialogItem> items;
    addMethodItems(items, options, files, methods, dialogRows);
    addFileItems(items, files);
    for (const CombineMethodRow& row : methods)
        if (const DialogMethodRow* dialogRow = findDialogMethod(dialogRows, row.command))
            if (dialogRow->suffix)
                items.push_back(suffixItem(*dialogRow->suffix(options), dialogRow->suffixLabel));
    // Items past the slots are cut with a notice, because the copy below does not check the
    // table's size.
    if (items.size() > kOptionItemSlots) {
        notices.push_back(toolkitNotice("Not enough room for dialog menu items"));
        items.resize(kOptionItemSlots);
    }
    std::copy(items.begin(), items.end(), table.items.begin());
    fillPages(table, items.size(), notices);

    dialog.items = table.items.data();
    dialog.pageSizes = table.pageSizes.data();
    dialog.pageNames = table.pageNames.data();
    return notices;
}
