#include "info_command.h"

#include <cstdio>

#include "cli/batch.h"
#include "file_info.h"
#include "read_file.h"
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
            std::fflush(stdout);
            std::fprintf(stderr, "Error: %s\n", abfMessage(error, path).c_str());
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
