#include "appmodel/selection.h"

#include <cstring>
#include <string_view>

#include "abf/abf.h"
#include "appcore/messages.h"
#include "combine/source_facts.h"
#include "paramdlg/trim_path.h"
#include "platform/paths.h"

namespace {

// The strings of a multi-file result after the directory, up to the first empty one.
std::vector<std::string_view> namesAfterDirectory(std::span<const char> buffer) {
    std::vector<std::string_view> names;
    size_t pos = strnlen(buffer.data(), buffer.size()) + 1;
    while (pos < buffer.size() && buffer[pos] != '\0') {
        size_t length = strnlen(buffer.data() + pos, buffer.size() - pos);
        names.emplace_back(buffer.data() + pos, length);
        pos += length + 1;
    }
    return names;
}

int refuseSelection(CombineState& state) {
    releaseSelection(state);
    return -1;
}

// A refused selection leaves no file's name in the title.
int refuseSelection(AppState& app, CombineState& state, WindowHandle owner) {
    app.fileTitle[0] = '\0';
    setWindowTitle(owner, "");
    return refuseSelection(state);
}

}  // namespace

void initOpenDialog(CombineState& state, WindowHandle owner) {
    OpenFileRequest& setup = state.openDialogSetup;
    setup.owner = owner;
    setup.filters = {{"ABF data Files (*.abf;*.dat)", "*.abf;*.dat"}};
    setup.initialDirectory = state.dataDirectory;
    setup.defaultExtension = "abf";
    setup.title.clear();
    setup.multipleSelection = true;
    setup.fileMustExist = false;
    setup.promptToCreate = true;
}

int chooseSources(CombineState& state, WindowHandle owner, std::span<char> result,
                  std::span<char> title, unsigned* extensionOffset, FileDialogError* error) {
    if (!result.empty()) result[0] = '\0';
    trimToExistingPath(state.dataDirectory);
    state.openDialogSetup.owner = owner;
    state.openDialogSetup.initialDirectory = state.dataDirectory;
    return showOpenFileDialog(state.openDialogSetup, result, title, extensionOffset, error);
}

int openSources(AppState& app, CombineState& state, WindowHandle owner) {
    releaseSelection(state);
    unsigned extensionOffset = 0;
    FileDialogError error = FileDialogErrorNone;
    if (!chooseSources(state, owner, state.selectionBuffer, app.fileTitle, &extensionOffset,
                       &error)) {
        state.selectionBuffer[0] = '\0';
        if (error == FileDialogErrorBufferTooSmall)
            showWarning(owner, "Files Selection error!\nToo many selected?", "");
        return refuseSelection(state);
    }
    setWindowTitle(owner, app.fileTitle);
    if (state.selectionBuffer[0] == '\0') return refuseSelection(state);

    const std::span<const char> buffer(state.selectionBuffer);
    const std::string first(buffer.data(), strnlen(buffer.data(), buffer.size()));
    if (extensionOffset != 0) {
        state.dataDirectory = directoryPart(first);
        state.sourcePaths = {first};
    } else {
        state.dataDirectory = first;
        for (std::string_view name : namesAfterDirectory(buffer)) {
            // A selection mistake must not end the program: refuse it like an incompatible one.
            if (exceedsSourceLimit(state.sourcePaths.size() + 1)) {
                showError("too many selected files");
                return refuseSelection(app, state, owner);
            }
            state.sourcePaths.push_back(joinPath(first, name));
        }
    }

    if (const int checked = checkSelection(state); checked != 1) {
        // A file that cannot be read has said so in its own box, with its name.
        if (checked == 0) showError("Files not compatible.");
        return refuseSelection(app, state, owner);
    }
    refreshOptions(state);
    return 0;
}

int checkSelection(CombineState& state) {
    if (state.sourcePaths.empty()) return 1;
    state.sources.assign(state.sourcePaths.size(), SourceFile{});
    for (size_t i = 0; i < state.sources.size(); ++i)
        if (!describeSource(state.sources[i], state.sourcePaths[i])) return -1;
    return checkSources(state);
}

int checkSources(const CombineState& state) {
    if (state.sources.empty()) return 1;
    std::string warning;
    const std::string refusal = sourcesRefusal(state.sources, warning);
    if (!warning.empty()) showError(warning);
    if (!refusal.empty()) {
        showError(refusal);
        return 0;
    }
    return 1;
}

int describeSource(SourceFile& source, const std::string& path) {
    AbfErrorCode code = 0;
    if (readSourceFacts(source, path, &code) == 1) return 1;
    return reportAbfError(path.c_str(), code);
}

void releaseSelection(CombineState& state) {
    state.sources.clear();
    state.sourcePaths.clear();
    state.selectionBuffer.fill('\0');
    // The option table pointed into the records just freed.
    refreshOptions(state);
}
