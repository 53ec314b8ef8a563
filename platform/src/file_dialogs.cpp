#include "platform/file_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/paths.h"

namespace {

int fail(FileDialogError* error, FileDialogError code) {
    if (error) *error = code;
    return 0;
}

void clear(std::span<char> buffer) {
    if (!buffer.empty()) buffer[0] = '\0';
}

// Copies text and its NUL; false when it does not fit.
bool store(std::span<char> buffer, std::string_view text) {
    if (text.size() + 1 > buffer.size()) return false;
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

// The file title is informative only: cut it rather than fail.
void storeCut(std::span<char> buffer, std::string_view text) {
    if (buffer.empty()) return;
    std::size_t n = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), n);
    buffer[n] = '\0';
}

unsigned extensionOffsetOf(std::string_view path) {
    std::size_t nameStart = fileNameOffset(path);
    std::size_t point = path.rfind('.');
    if (point == std::string_view::npos || point < nameStart)
        return static_cast<unsigned>(path.size());
    return static_cast<unsigned>(point + 1);
}

// An empty name or a NUL inside one would end the multi-file list early.
bool usableNames(const FileChoice& choice, bool several) {
    if (choice.names.empty() || (!several && choice.names.size() > 1)) return false;
    return std::none_of(choice.names.begin(), choice.names.end(), [](const std::string& name) {
        return name.empty() || name.find('\0') != std::string::npos;
    });
}

int finishFailed(const FileChoice& choice, std::span<char> result, std::span<char> fileTitle,
                 FileDialogError* error) {
    clear(result);
    clear(fileTitle);
    return fail(error,
                choice.outcome == ChoiceCancelled ? FileDialogErrorNone : FileDialogErrorFailed);
}

}  // namespace

FileChoice chooseFilesToOpen(const OpenFileRequest& request) {
    FileChoice choice = currentPlatform().chooseFilesToOpen(request);
    if (choice.outcome == ChoiceConfirmed && !usableNames(choice, request.multipleSelection))
        return {ChoiceFailed, {}, {}};
    if (choice.outcome != ChoiceConfirmed) choice.names.clear();
    return choice;
}

int showOpenFileDialog(const OpenFileRequest& request, std::span<char> result,
                       std::span<char> fileTitle, unsigned* extensionOffset,
                       FileDialogError* error) {
    FileChoice choice = chooseFilesToOpen(request);
    if (choice.outcome == ChoiceConfirmed && choice.names.size() != 1)
        choice.outcome = ChoiceFailed;
    if (choice.outcome != ChoiceConfirmed) return finishFailed(choice, result, fileTitle, error);

    std::string path = joinPath(choice.directory, choice.names[0]);
    if (!store(result, path)) return finishFailed({ChoiceFailed, {}, {}}, result, fileTitle, error);
    storeCut(fileTitle, choice.names[0]);
    if (extensionOffset) *extensionOffset = extensionOffsetOf(path);
    return 1;
}

int showSaveFileDialog(const SaveFileRequest& request, std::span<char> result,
                       std::span<char> fileTitle, FileDialogError* error) {
    FileChoice choice = currentPlatform().chooseFileToSave(request);
    if (choice.outcome == ChoiceConfirmed && !usableNames(choice, false))
        choice.outcome = ChoiceFailed;
    if (choice.outcome != ChoiceConfirmed) return finishFailed(choice, result, fileTitle, error);

    std::string name = choice.names[0];
    if (!request.defaultExtension.empty() && name.find('.') == std::string::npos) {
        name += '.';
        name += request.defaultExtension;
    }
    if (!store(result, joinPath(choice.directory, name))) {
        return finishFailed({ChoiceFailed, {}, {}}, result, fileTitle, error);
    }
    storeCut(fileTitle, name);
    return 1;
}
