#include "paramdlg/trim_path.h"

#include "platform/paths.h"

void trimToExistingPath(std::string& path) {
    while (!pathExists(path)) {
        // A separator at the end names no folder of its own.
        if (path.size() > 1 && fileNamePart(path).empty()) path.pop_back();
        const std::string_view parent = directoryPart(path);
        if (parent.empty() || parent.size() == path.size()) return;
        path.resize(parent.size());
    }
}
