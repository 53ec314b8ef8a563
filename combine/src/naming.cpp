#include "naming.h"

#include <array>

#include "appcore/messages.h"
#include "combine/plan.h"
#include "platform/file_dialogs.h"
#include "platform/file_system.h"
#include "platform/paths.h"

namespace {

constexpr size_t kOutputNameSize = 2048;

bool readable(const std::string& path) { return canOpenForReading(path); }

bool sameFile(const std::string& a, const std::string& b) {
    return a == b || sameExistingFile(a, b);
}

bool isSource(const std::string& name, std::span<const std::string> sourcePaths) {
    for (const std::string& source : sourcePaths)
        if (sameFile(name, source)) return true;
    return false;
}

}  // namespace

void confirmOverwrite(std::string& name, WindowHandle owner) {
    if (!readable(name)) return;
    std::string caption = std::string(fileNamePart(name)) + " exists!";
    if (askYesNo("Do you wish to owerwrite this file?", caption) == ButtonYes) return;

    SaveFileRequest request;
    request.owner = owner;
    request.filters = {{"ABF data Files (*.abf;*.dat)", "*.abf;*.dat"}};
    request.initialName = name;
    request.initialDirectory = std::string(directoryPart(name));
    request.title = "File Already Exists. Save as another file:";
    request.overwritePrompt = true;
    request.defaultExtension = "abf";
    std::array<char, kOutputNameSize> chosen{};
    if (showSaveFileDialog(request, chosen, {}, nullptr)) {
        name = chosen.data();
    } else {
        name.clear();
    }
}

std::string outputPathFor(std::string_view sourcePath, std::string_view suffix) {
    // The suffix goes before the file name's extension; a point in a directory name is not one.
    std::string name(sourcePath);
    size_t point = name.rfind('.');
    if (point == std::string::npos || point < fileNameOffset(name)) point = name.size();
    name.insert(point, suffix);
    return name;
}

OutputNameResult makeOutputName(const std::string& sourcePath, std::string& outputName,
                                WindowHandle owner, std::string_view suffix,
                                std::span<const std::string> sourcePaths) {
    outputName = outputPathFor(sourcePath, suffix);

    // Checked before the question and again on a name chosen in the save dialog.
    auto refuseSource = [&] {
        if (!isSource(outputName, sourcePaths)) return false;
        showError("Cannot write over a source file:\n" + outputName);
        outputName.clear();
        return true;
    };
    if (refuseSource()) return NameIsSource;
    confirmOverwrite(outputName, owner);
    if (outputName.empty()) return NameGivenUp;
    return refuseSource() ? NameIsSource : NameChosen;
}
