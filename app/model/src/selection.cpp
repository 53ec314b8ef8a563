#include "appmodel/selection.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "abf/abf.h"
#include "abf/reader.h"
#include "appcore/messages.h"
#include "combine/run_session.h"
#include "combine/source_facts.h"
#include "paramdlg/trim_path.h"
#include "platform/file_system.h"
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

// Forgets the selection: what the step left to show, then what the empty table leaves.
SelectionResult refuseSelection(CombineState& state, Notices notices) {
    addNotices(notices, releaseSelection(state));
    return {-1, std::move(notices)};
}

// A refused selection leaves no file's name in the title.
SelectionResult refuseSelection(AppState& app, CombineState& state, WindowHandle owner,
                                Notices notices) {
    app.fileTitle[0] = '\0';
    setWindowTitle(owner, "");
    return refuseSelection(state, std::move(notices));
}

// The checks of checkSelection on sources already described.
SelectionResult checkSources(const CombineState& state) {
    SelectionResult checked{1, {}};
    if (state.sources.empty()) return checked;
    std::string warning;
    const std::string refusal = sourcesRefusal(factsOf(state.sources), warning);
    if (!warning.empty()) checked.notices.push_back(errorNotice(warning, MessageWarning));
    if (!refusal.empty()) {
        checked.status = 0;
        checked.notices.push_back(errorNotice(refusal));
        checked.notices.push_back(errorNotice("Files not compatible."));
    }
    return checked;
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

SelectionResult openSources(AppState& app, CombineState& state, WindowHandle owner) {
    Notices notices = releaseSelection(state);
    unsigned extensionOffset = 0;
    FileDialogError error = FileDialogErrorNone;
    if (!chooseSources(state, owner, state.selectionBuffer, app.fileTitle, &extensionOffset,
                       &error)) {
        state.selectionBuffer[0] = '\0';
        if (error == FileDialogErrorBufferTooSmall) {
            notices.push_back(
                programNotice(MessageWarning, owner, "Files Selection error!\nToo many selected?"));
        }
        return refuseSelection(state, std::move(notices));
    }
    setWindowTitle(owner, app.fileTitle);
    if (state.selectionBuffer[0] == '\0') return refuseSelection(state, std::move(notices));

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
                notices.push_back(errorNotice("too many selected files"));
                return refuseSelection(app, state, owner, std::move(notices));
            }
            state.sourcePaths.push_back(joinPath(first, name));
        }
    }

    SelectionResult checked = checkSelection(state);
    addNotices(notices, std::move(checked.notices));
    if (checked.status != 1) return refuseSelection(app, state, owner, std::move(notices));
    addNotices(notices, refreshOptions(state));
    return {0, std::move(notices)};
}

SelectionResult checkSelection(CombineState& state) {
    if (state.sourcePaths.empty()) return {1, {}};
    state.sources.assign(state.sourcePaths.size(), SelectedFile{});
    for (size_t i = 0; i < state.sources.size(); ++i) {
        // A file that cannot be read says so in its own box, with its name.
        SelectionResult described = describeSource(state.sources[i], state.sourcePaths[i]);
        if (described.status != 1) return {-1, std::move(described.notices)};
    }
    return checkSources(state);
}

SelectionResult describeSource(SourceFile& source, const std::string& path) {
    AbfErrorCode code = 0;
    if (readSourceFacts(source, path, &code) == 1) return {1, {}};
    std::string text = libraryErrorText(code, path);
    // A file the system will not open: its words after the library's.
    std::string reason;
    if (!canOpenForReading(path, &reason) && abfHasErrorMessage(code)) text += " (" + reason + ")";
    return {0, {errorNotice(std::move(text))}};
}

Notices releaseSelection(CombineState& state) {
    state.sources.clear();
    state.sourcePaths.clear();
    state.selectionBuffer.fill('\0');
    // The option table pointed into the records just freed.
    return refreshOptions(state);
}
