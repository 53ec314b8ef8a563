/*
 * Checks every path before reading any, so a missing file ends the run before output begins. Text
 * is printed file by file, while JSON objects are gathered and printed together as one array.
 */
#include "info_command.h"

#include <cstdio>

#include "cli/batch.h"
#include "file_info.h"
#include "say.h"
#include "source_args.h"

int runInfoCommand(const std::vector<std::string>& paths, bool json) {
    for (const std::string& path : paths) requireReadableFile(path);
    int status = ExitOk;
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    bool first = true;
    for (const std::string& path : paths) {
        FileInfo info;
        AbfErrorCode error = 0;
        if (!readFileInfo(path, info, &error)) {
            // A failed file adds nothing to the array, and no later success resets the status.
            sayAbout(path, libraryText(error, path));
            status = ExitFileError;
            continue;
        }
        if (json) {
            all.push_back(infoJson(info));
        } else {
            std::printf("%s%s", first ? "" : "\n", infoText(info).c_str());
            first = false;
        }
    }
    if (json) std::printf("%s\n", all.dump(2).c_str());
    std::fflush(stdout);
    return status;
}
