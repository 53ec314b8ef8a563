#include "paramdlg/trim_path.h"

#include "platform/paths.h"

void trimToExistingPath(std::string& path) {
    while (!pathExists(path)) {
        if (path.size() > 1 && path.back() == '/') path.pop_back();
        size_t slash = path.rfind('/');
        if (slash == std::string::npos) return;
        path.erase(slash == 0 ? 1 : slash);
    }
}
