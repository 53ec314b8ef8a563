#include "combine/options.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

DialogItem yesNo(char& value, const char* label) {
    DialogItem item;
    item.value = &value;
    item.flags = KindYesNo;
    item.label = label;
    return item;
}

template <size_t N>
DialogItem text(std::array<char, N>& value, const char* label) {
    DialogItem item;
    item.value = value.data();
    item.flags = KindText;
    item.label = label;
    item.valueSize = N;
    return item;
}

void addMethodItems(std::vector<DialogItem>& items, CombineOptions& o,
                    std::span<SourceFile> files) {
    if (files.empty()) return;
    const int16_t channels = files[0].channelCount;
    const bool sameChannels = std::all_of(files.begin(), files.end(), [&](const SourceFile& f) {
        return f.channelCount == channels;
    });
    // The reduce question, or the page break on the last question when there is nothing to reduce.
    auto closeWithReduce = [&] {
        if (channels > 1) {
            items.push_back(yesNo(o.reduce, "Remove Unnecessary Channels?"));
            items.back().flags |= FlagPageBreak;
        } else {
            items.back().flags |= FlagPageBreak;
            o.reduce = 'N';
        }
    };

    if (files.size() == 1) {
        items.push_back(yesNo(o.subtract, "Subtract traces within this file?"));
        DialogItem baseline;
        baseline.value = &o.baselineSweep;
        baseline.flags = KindInteger | FlagRange;
        baseline.label = "Trace to use as baseline?";
        baseline.minimum = 1;
        baseline.maximum = files[0].sweepTotal;
        items.push_back(baseline);
        items.push_back(yesNo(o.invert, "Invert result?"));
        o.average = 'N';
        closeWithReduce();
    } else if (!sameChannels) {
        items.push_back(yesNo(o.reduce, files.size() == 2 ? "Remove Unnecessary Channels"
                                                          : "Remove Unnecessary Channels?"));
        items.back().flags |= FlagPageBreak;
        o.subtract = o.invert = o.average = 'N';
    } else if (files.size() == 2) {
        items.push_back(yesNo(o.subtract, "Subtract two files?"));
        items.push_back(yesNo(o.invert, "Invert result?"));
        items.push_back(yesNo(o.average, "Average across files?"));
        closeWithReduce();
    } else {
        items.push_back(yesNo(o.average, "Average across files?"));
        o.subtract = o.invert = 'N';
        closeWithReduce();
    }
}

// Only the first ten files get a sweep-list item; the others keep all their sweeps.
constexpr size_t kMaxFileItems = 10;

void addFileItems(std::vector<DialogItem>& items, std::span<SourceFile> files) {
    size_t count = std::min(files.size(), kMaxFileItems);
    for (size_t i = 0; i < count; ++i) {
        DialogItem item = text(files[i].sweepList, files[i].baseName.c_str());
        item.flags |= FlagRange;
        item.minimum = 1;
        item.maximum = files[i].sweepTotal;
        items.push_back(item);
    }
    if (count > 0) items.back().flags |= FlagPageBreak;
}

void fillPages(OptionTable& table, size_t itemCount) {
    uint32_t& pageCount = table.pageSizes[0];
    uint32_t onPage = 0;
    for (size_t i = 0; i < itemCount; ++i) {
        ++onPage;
        bool last = i + 1 == itemCount;
        if (!(table.items[i].flags & FlagPageBreak) && !(pageCount > 0 && last)) continue;
        if (pageCount == kMaxOptionPages) {
            showErrorBox("Error in Dialog Preparation, pagesizes");
            break;
        }
        table.pageSizes[++pageCount] = onPage;
        onPage = 0;
    }
    if (pageCount == 0) {
        pageCount = 1;
        table.pageSizes[1] = static_cast<uint32_t>(itemCount);
    }
    if (pageCount == 1) {
        table.pageNames[0] = "File Suffix";
    } else {
        table.pageNames[0] = "Combine Method";
        table.pageNames[1] = "File Information";
        table.pageNames[2] = "File Suffix";
    }
}

}  // namespace

void setDefaultOptions(CombineOptions& options) { options = CombineOptions{}; }

void buildOptionTable(DialogSpec& dialog, CombineOptions& options, OptionTable& table) {
    table = OptionTable{};
    auto files = options.files.first(
        std::min(options.files.size(), static_cast<size_t>(std::max(options.fileCount, 0))));

    std::vector<DialogItem> items;
    addMethodItems(items, options, files);
    addFileItems(items, files);
    items.push_back(text(options.combinedSuffix, "Combined Suffix"));
    items.push_back(text(options.subtractedSuffix, "Subtracted Suffix"));
    items.push_back(text(options.averagedSuffix, "Averaged Suffix"));
    items.push_back(text(options.reducedSuffix, "Single Channel Suffix"));
    if (items.size() > kOptionItemSlots) {
        showErrorBox("Not enough room for dialog menu items");
        items.resize(kOptionItemSlots);
    }
    std::copy(items.begin(), items.end(), table.items.begin());
    fillPages(table, items.size());

    dialog.items = table.items.data();
    dialog.pageSizes = table.pageSizes.data();
    dialog.pageNames = table.pageNames.data();
}
