#include "appmodel/selection.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <utility>

#include "abf/abf.h"
#include "abf/reader.h"
#include "appmodel/messages.h"
#include "combine/run_session.h"
#include "combine/source_facts.h"
#include "paramdlg/trim_path.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

// The room the open dialog's answer has: a choice whose directory and names, each with its
// terminating NUL and one more after a list, take more is refused as too many.
constexpr std::size_t kSelectionRoom = 2048;

bool fitsSelectionRoom(const FileChoice& choice) {
    if (choice.names.size() == 1)
        return joinPath(choice.directory, choice.names[0]).size() + 1 <= kSelectionRoom;
    std::size_t size = choice.directory.size() + 1 + 1;
    for (const std::string& name : choice.names) size += name.size() + 1;
    return size <= kSelectionRoom;
}

void copyTitle(std::span<char> title, std::string_view text) {
    const std::size_t n = std::min(text.size(), title.size() - 1);
    std::memcpy(title.data(), text.data(), n);
    title[n] = '\0';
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

FileChoice chooseSources(CombineState& state, WindowHandle owner) {
    trimToExistingPath(state.dataDirectory);
    state.openDialogSetup.owner = owner;
    state.openDialogSetup.initialDirectory = state.dataDirectory;
    FileChoice choice = chooseFilesToOpen(state.openDialogSetup);
    if (choice.outcome == ChoiceConfirmed && !fitsSelectionRoom(choice))
        return {ChoiceBufferTooSmall, {}, {}};
    return choice;
}

SelectionResult openSources(AppState& app, CombineState& state, WindowHandle owner) {
    Notices notices = releaseSelection(state);
    const FileChoice choice = chooseSources(state, owner);
    if (choice.outcome != ChoiceConfirmed) {
        app.fileTitle[0] = '\0';
        if (choice.outcome == ChoiceBufferTooSmall) {
            notices.push_back(
                programNotice(MessageWarning, owner, "Files Selection error!\nToo many selected?"));
        }
        return refuseSelection(state, std::move(notices));
    }
    // One file names the title; several leave it empty.
    copyTitle(app.fileTitle, choice.names.size() == 1 ? choice.names[0] : std::string());
    setWindowTitle(owner, app.fileTitle);

    if (choice.names.size() == 1) {
        const std::string path = joinPath(choice.directory, choice.names[0]);
        state.dataDirectory = directoryPart(path);
        state.sourcePaths = {path};
    } else {
        state.dataDirectory = choice.directory;
        for (const std::string& name : choice.names) {
            // A selection mistake must not end the program: refuse it like an incompatible one.
            if (exceedsSourceLimit(state.sourcePaths.size() + 1)) {
                notices.push_back(errorNotice("too many selected files"));
                return refuseSelection(app, state, owner, std::move(notices));
            }
            state.sourcePaths.push_back(joinPath(choice.directory, name));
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
    // The option table pointed into the records just freed.
    return refreshOptions(state);
}
