// The rows of the combine methods. A row says when Go takes the method, what the option dialog
// asks for it, where its outputs go and which function does the work (methods.h).
#include "combine/method_table.h"

#include <algorithm>

#include "combine/methods.h"

namespace {

bool sameChannels(std::span<const SourceFile> files) {
    return std::all_of(files.begin(), files.end(), [&](const SourceFile& f) {
        return f.channelCount == files.front().channelCount;
    });
}

std::string plural(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "a.abf has 1 channel, b.abf has 2 channels" for the first file that differs from the first.
std::string channelMismatch(std::span<const SourceFile> files) {
    for (const SourceFile& f : files) {
        if (f.channelCount != files.front().channelCount) {
            return files.front().path + " has " + plural(files.front().channelCount, "channel") +
                   ", " + f.path + " has " + plural(f.channelCount, "channel");
        }
    }
    return {};
}

int fileCount(std::span<const SourceFile> files) { return static_cast<int>(files.size()); }

// A baseline within one file, or the second file from the first.
int subtract(const MethodCall& c, MethodStage stage) {
    const bool invert = c.options.invert == 'Y';
    if (c.files.size() == 1)
        return subtractBaseline(c.files[0], c.options.baselineSweep, invert, c.run, c.suffix,
                                stage);
    return subtractFiles(c.files[0], c.files[1], invert, c.run, c.suffix, stage);
}

// The rows are built on first use, not during static initialisation.
CombineMethodRow concatRow() {
    return {
        .command = "concat",
        .summary =
            "Concatenate the listed sweeps of the files in order, shifting times by the time "
            "between recordings (writes <first>-combined.abf).",
        .flag = nullptr,
        .suffix = [](CombineOptions& o) { return &o.combinedSuffix; },
        .defaultSuffix = "-combined",
        .minFiles = 1,
        .maxFiles = 0,
        .offered = [](std::span<const SourceFile> files) { return !files.empty(); },
        .notOfferedText = [](std::span<const SourceFile>) { return std::string("no file given"); },
        .naming = NamingFirstSource,
        .takesSource = nullptr,
        .passedOverText = nullptr,
        .everySweep = false,
        .noOutputText = nullptr,
        .extras = ExtraNone,
        .run = [](const MethodCall& c) { return concatenateFiles(c.files, c.run, c.suffix); },
        .check =
            [](const MethodCall& c) {
                return concatenateFiles(c.files, c.run, c.suffix, StageCheck);
            },
    };
}

CombineMethodRow subtractRow() {
    return {
        .command = "subtract",
        .summary =
            "Subtract a baseline sweep from the listed sweeps of one file, or the listed "
            "sweeps of a second file from those of the first (writes <first>-subtracted.abf).",
        .flag = [](CombineOptions& o) { return &o.subtract; },
        .suffix = [](CombineOptions& o) { return &o.subtractedSuffix; },
        .defaultSuffix = "-subtracted",
        .minFiles = 1,
        .maxFiles = 2,
        .offered =
            [](std::span<const SourceFile> files) {
                return (files.size() == 1 || files.size() == 2) && sameChannels(files);
            },
        .notOfferedText =
            [](std::span<const SourceFile> files) {
                if (files.size() > 2) {
                    return "cannot subtract " + plural(fileCount(files), "file") +
                           "; subtract takes one file (a baseline sweep) or two files";
                }
                return "cannot subtract files with different channel counts: " +
                       channelMismatch(files);
            },
        .naming = NamingFirstSource,
        .takesSource = nullptr,
        .passedOverText = nullptr,
        .everySweep = false,
        .noOutputText = nullptr,
        .extras = ExtraBaseline | ExtraInvert,
        .run = [](const MethodCall& c) { return subtract(c, StageRun); },
        .check = [](const MethodCall& c) { return subtract(c, StageCheck); },
    };
}

CombineMethodRow averageRow() {
    return {
        .command = "average",
        .summary =
            "Average the k-th listed sweeps of two or more files, sample by sample (writes "
            "<first>-averaged.abf).",
        .flag = [](CombineOptions& o) { return &o.average; },
        .suffix = [](CombineOptions& o) { return &o.averagedSuffix; },
        .defaultSuffix = "-averaged",
        .minFiles = 2,
        .maxFiles = 0,
        .offered =
            [](std::span<const SourceFile> files) {
                return files.size() >= 2 && sameChannels(files);
            },
        .notOfferedText =
            [](std::span<const SourceFile> files) {
                if (files.size() == 1) {
                    return std::string("cannot average a single file; give two or more files");
                }
                return "cannot average files with different channel counts: " +
                       channelMismatch(files);
            },
        .naming = NamingFirstSource,
        .takesSource = nullptr,
        .passedOverText = nullptr,
        .everySweep = false,
        .noOutputText = nullptr,
        .extras = ExtraNone,
        .run = [](const MethodCall& c) { return averageFiles(c.files, c.run, c.suffix); },
        .check =
            [](const MethodCall& c) { return averageFiles(c.files, c.run, c.suffix, StageCheck); },
    };
}

CombineMethodRow reduceRow() {
    return {
        .command = "reduce",
        .summary =
            "Keep channel 0 of every multi-channel file, one output per file (writes "
            "<file>-reduced.abf).",
        .flag = [](CombineOptions& o) { return &o.reduce; },
        .suffix = [](CombineOptions& o) { return &o.reducedSuffix; },
        .defaultSuffix = "-reduced",
        .minFiles = 1,
        .maxFiles = 0,
        .offered =
            [](std::span<const SourceFile> files) {
                return !files.empty() && (!sameChannels(files) || files.front().channelCount > 1);
            },
        .notOfferedText =
            [](std::span<const SourceFile> files) {
                if (files.size() == 1) {
                    return "cannot reduce " + files[0].path + ": it has a single channel";
                }
                return std::string("cannot reduce: every file has a single channel");
            },
        .naming = NamingEachSource,
        .takesSource = reducible,
        .passedOverText = notReducibleText,
        .everySweep = true,
        .noOutputText = "cannot reduce: no file has more than one channel outside continuous mode",
        .extras = ExtraNone,
        .run = [](const MethodCall& c) { return reduceToOneChannel(c.files, c.run, c.suffix); },
        .check =
            [](const MethodCall& c) {
                return reduceToOneChannel(c.files, c.run, c.suffix, StageCheck);
            },
    };
}

}  // namespace

std::span<const CombineMethodRow> combineMethods() {
    static const CombineMethodRow rows[] = {concatRow(), subtractRow(), averageRow(), reduceRow()};
    return rows;
}

std::span<const MethodConflict> methodConflicts() {
    static const MethodConflict conflicts[] = {
        {1, 1, "Conflicting combine methods. Can't both subtract and remove."},
        {2, 2, "Conflicting combine methods. More than 1 method checked."},
        {3, 0, "Conflicting combine methods. Can't both average and remove."},
    };
    return conflicts;
}

const CombineMethodRow* findMethod(std::span<const CombineMethodRow> table, std::string_view name) {
    for (const CombineMethodRow& row : table)
        if (name == row.command) return &row;
    return nullptr;
}

bool looksAtFlag(const CombineMethodRow& row, int count) {
    return count >= row.minFiles && (row.maxFiles == 0 || count <= row.maxFiles);
}
