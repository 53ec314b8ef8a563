/*
 * Builds an output path from a source path and settles it with the host, while keeping it off the
 * run's sources. The source test runs before the overwrite question and again after it, since the
 * host may answer with another name. An empty name means that there is no output to write.
 */
#include "naming.h"

#include "abf/file_query.h"
#include "abf/path_parts.h"
#include "combine/plan.h"

bool isSameFile(const std::string& a, const std::string& b) {
    return a == b || abfSameExistingFile(a, b);
}

std::size_t sourceNamed(const std::string& name, std::span<const std::string> sourcePaths) {
    for (std::size_t i = 0; i < sourcePaths.size(); ++i)
        if (isSameFile(name, sourcePaths[i])) return i;
    // Also the answer for an empty source list.
    return kNoSource;
}

void confirmOverwrite(std::string& name, CombineHost& host) {
    if (!abfNameReadable(name)) return;
    if (host.overwrite(name)) return;
    name = host.otherName(name);
}

std::string outputPathFor(std::string_view sourcePath, std::string_view suffix) {
    // The suffix goes before the file name's extension; a point in a directory name is not one.
    std::string name(sourcePath);
    size_t point = name.rfind('.');
    // For "dir.x/rec" the last point lies before the file name, so the suffix goes at the end;
    // "dir.x/rec.abf" becomes "dir.x/rec-combined.abf".
    if (point == std::string::npos || point < fileNameOffset(name)) point = name.size();
    name.insert(point, suffix);
    return name;
}

OutputNameResult makeOutputName(RunSession& run, const std::string& sourcePath,
                                std::string& outputName, std::string_view suffix,
                                std::span<const std::string> sourcePaths) {
    outputName = outputPathFor(sourcePath, suffix);

    // Checked before the question and again on a name chosen in the save dialog.
    auto refuseSource = [&] {
        if (sourceNamed(outputName, sourcePaths) == kNoSource) return false;
        run.fail("Cannot write over a source file:\n" + outputName, outputName);
        outputName.clear();
        return true;
    };
    if (refuseSource()) return NameIsSource;
    confirmOverwrite(outputName, run.host());
    if (outputName.empty()) return NameGivenUp;
    return refuseSource() ? NameIsSource : NameChosen;
}
