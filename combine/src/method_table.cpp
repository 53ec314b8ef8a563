// The rows of the combine methods. A row says when Go takes the method, what the option dialog
// asks for it, where its outputs go and which function does the work (methods.h).
#include "combine/method_table.h"

#include <algorithm>

#include "combine/methods.h"

namespace {

// Adds an s for every count but 1, so 0 gives "0 channels" and 1 gives "1 channel".
std::string plural(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "a.abf has 1 channel, b.abf has 2 channels" for the first file that differs from the first.
std::string channelMismatch(std::span<const SourceFile> files) {
    // Compares each file with the first one and stops at the first difference. For channel counts
    // 2, 2, 1, 4 the text names the first and third files; the fourth is not mentioned.
    for (const SourceFile& f : files) {
        if (f.channelCount != files.front().channelCount) {
            return files.front().path + " has " + plural(files.front().channelCount, "channel") +
                   ", " + f.path + " has " + plural(f.channelCount, "channel");
        }
    }
    return {};
}

int fileCount(std::span<const SourceFile> files) { return static_cast<int>(files.size()); }

// The adapters from here to reduce give the methods one common signature, so that a row can hold
// any of them as its run function. They pass the result and the stage through unchanged.
int concat(const MethodCall& c, MethodStage stage) {
    return concatenateFiles(c.sources, c.run, c.suffix, stage);
}

// A baseline within one file, or the second file from the first.
int subtract(const MethodCall& c, MethodStage stage) {
    // The number of sources alone selects the kind of subtraction. The baseline sweep is used only
    // for a single file and is ignored for two.
    if (c.sources.size() == 1)
        return subtractBaseline(c.sources[0], c.baselineSweep, c.invert, c.run, c.suffix, stage);
    // Expects a second source to exist, which holds for the one or two files the row offers.
    return subtractFiles(c.sources[0], c.sources[1], c.invert, c.run, c.suffix, stage);
}

int average(const MethodCall& c, MethodStage stage) {
    return averageFiles(c.sources, c.run, c.suffix, stage);
}

int reduce(const MethodCall& c, MethodStage stage) {
    return reduceToOneChannel(c.sources, c.run, c.suffix, stage);
}

// The rows are built on first use, not during static initialisation.
CombineMethodRow concatRow() {
    // A maxFiles of 0 means no upper limit, as looksAtFlag reads it. A null passedOverText means
    // that the method takes each source, as takesSource reads it.
    return {
        .command = "concat",
        .summary =
            "Concatenate the listed sweeps of the files in order, shifting times by the time "
            "between recordings (writes <first>-combined.abf).",
        .defaultSuffix = "-combined",
        .minFiles = 1,
        .maxFiles = 0,
        .offered = [](std::span<const SourceFile> files) { return !files.empty(); },
        .notOfferedText = [](std::span<const SourceFile>) { return std::string("no file given"); },
        .naming = NamingFirstSource,
        .passedOverText = nullptr,
        .everySweep = false,
        .noOutputText = nullptr,
        .extras = ExtraNone,
        .run = concat,
    };
}

CombineMethodRow subtractRow() {
    return {
        .command = "subtract",
        .summary =
            "Subtract a baseline sweep from the listed sweeps of one file, or the listed "
            "sweeps of a second file from those of the first (writes <first>-subtracted.abf).",
        .defaultSuffix = "-subtracted",
        .minFiles = 1,
        .maxFiles = 2,
        .offered =
            [](std::span<const SourceFile> files) {
                // The size test comes first, so an empty list is turned down before the channel
                // counts are compared. A single file agrees with itself and passes.
                return (files.size() == 1 || files.size() == 2) && sameChannels(files);
            },
        .notOfferedText =
            [](std::span<const SourceFile> files) {
                // The count is tested before the channels, because three files may well have equal
                // channel counts and the mismatch text would then be empty.
                if (files.size() > 2) {
                    return "cannot subtract " + plural(fileCount(files), "file") +
                           "; subtract takes one file (a baseline sweep) or two files";
                }
                return "cannot subtract files with different channel counts: " +
                       channelMismatch(files);
            },
        .naming = NamingFirstSource,
        .passedOverText = nullptr,
        .everySweep = false,
        .noOutputText = nullptr,
        .extras = ExtraBaseline | ExtraInvert,
        .run = subtract,
    };
}

CombineMethodRow averageRow() {
    return {
        .command = "average",
        .summary =
            "Average the k-th listed sweeps of two or more files, sample by sample (writes "
            "<first>-averaged.abf).",
        .defaultSuffix = "-averaged",
        .minFiles = 2,
        .maxFiles = 0,
        .offered =
            [](std::span<const SourceFile> files) {
                // One file would pass the channel test, so the minimum of two has to be tested
                // separately.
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
        .passedOverText = nullptr,
        .everySweep = false,
        .noOutputText = nullptr,
        .extras = ExtraNone,
        .run = average,
    };
}

CombineMethodRow reduceRow() {
    return {
        .command = "reduce",
        .summary =
            "Keep channel 0 of every multi-channel file, one output per file (writes "
            "<file>-reduced.abf).",
        .defaultSuffix = "-reduced",
        .minFiles = 1,
        .maxFiles = 0,
        .offered =
            [](std::span<const SourceFile> files) {
                // If the counts are equal, the first file speaks for all of them. Counts 1 and 1
                // are not offered, 2 and 2 are, and so are 1 and 2, where the files that cannot be
                // reduced are passed over one by one.
                return !files.empty() && (!sameChannels(files) || files.front().channelCount > 1);
            },
        .notOfferedText =
            [](std::span<const SourceFile> files) {
                if (files.size() == 1) {
                    return "cannot reduce " + files[0].path + ": it has a single channel";
                }
                // Reached with several files only when their counts agree and the first has no
                // more than one channel, so one sentence covers them all.
                return std::string("cannot reduce: every file has a single channel");
            },
        .naming = NamingEachSource,
        .passedOverText = notReducibleText,
        .everySweep = true,
        .noOutputText = "cannot reduce: no file has more than one channel outside continuous mode",
        .extras = ExtraNone,
        .run = reduce,
    };
}

}  // namespace

std::span<const CombineMethodRow> combineMethods() {
    // Built once, on the first call, and kept until the program ends, so the returned span and
    // pointers to its rows stay valid between calls.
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

// Matches the command name exactly, including case. The pointer leads into the table passed in, so
// it is valid only as long as that table; null means that no row has the name.
const CombineMethodRow* findMethod(std::span<const CombineMethodRow> table, std::string_view name) {
    for (const CombineMethodRow& row : table)
        if (name == row.command) return &row;
    return nullptr;
}

bool takesSource(const CombineMethodRow& row, const SourceFile& file) {
    // An empty text means there is no reason to pass the file over. The null test has to come
    // first, since most rows have no such function to call.
    return !row.passedOverText || row.passedOverText(file).empty();
}

bool sameChannels(std::span<const SourceFile> files) {
    // An empty list counts as having the same channels, and front() is not reached then. Callers
    // that need at least one file test for it themselves.
    return std::all_of(files.begin(), files.end(), [&](const SourceFile& f) {
        return f.channelCount == files.front().channelCount;
    });
}

bool looksAtFlag(const CombineMethodRow& row, int count) {
    // Both limits are inclusive. Subtract, with 1 and 2, accepts one or two files; average, with 2
    // and 0, accepts two or more.
    return count >= row.minFiles && (row.maxFiles == 0 || count <= row.maxFiles);
}
