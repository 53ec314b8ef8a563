/*
 * Runs the backend's file dialogs and checks their results before callers use them. A confirmed
 * choice with unusable names becomes a failure. The single-file functions reduce the choice to one
 * joined path within the caller's length limit, or to no value plus an error code.
 */
#include "platform/file_dialogs.h"

#include <algorithm>
#include <string>

#include "platform/paths.h"

namespace {

// An empty name or a NUL inside one would end the multi-file list early.
bool usableNames(const FileChoice& choice, bool several) {
    if (choice.names.empty() || (!several && choice.names.size() > 1)) return false;
    return std::none_of(choice.names.begin(), choice.names.end(), [](const std::string& name) {
        return name.empty() || name.find('\0') != std::string::npos;
    });
}

std::optional<std::string> fail(FileChoiceOutcome outcome, FileDialogError* error) {
    // Cancelling also gives no value, so only FileDialogErrorNone tells it apart from a failure.
    // On success the error is left unwritten.
    if (error) *error = outcome == ChoiceCancelled ? FileDialogErrorNone : FileDialogErrorFailed;
    return std::nullopt;
}

std::optional<std::string> fitting(std::string path, std::size_t maxLength,
                                   FileDialogError* error) {
    // The limit counts bytes without a terminator; a path of exactly maxLength still fits.
    if (path.size() > maxLength) return fail(ChoiceFailed, error);
    return path;
}

}  // namespace

FileChoice chooseFilesToOpen(const OpenFileRequest& request) {
    FileChoice choice = currentPlatform().chooseFilesToOpen(request);
    if (choice.outcome == ChoiceConfirmed && !usableNames(choice, request.multipleSelection))
        return {ChoiceFailed, {}, {}};
    // Callers may rely on names being empty unless the choice was confirmed.
    if (choice.outcome != ChoiceConfirmed) choice.names.clear();
    return choice;
}

std::optional<std::string> chooseFileToOpen(const OpenFileRequest& request, std::size_t maxLength,
                                            FileDialogError* error) {
    FileChoice choice = chooseFilesToOpen(request);
    // A request that allows multiple selection can come back with several names, which one path
    // cannot hold.
    if (choice.outcome == ChoiceConfirmed && choice.names.size() != 1)
        choice.outcome = ChoiceFailed;
    if (choice.outcome != ChoiceConfirmed) return fail(choice.outcome, error);
    return fitting(joinPath(choice.directory, choice.names[0]), maxLength, error);
}

std::optional<std::string> chooseSaveName(const SaveFileRequest& request, std::size_t maxLength,
                                          FileDialogError* error) {
    FileChoice choice = currentPlatform().chooseFileToSave(request);
    if (choice.outcome == ChoiceConfirmed && !usableNames(choice, false))
        choice.outcome = ChoiceFailed;
    if (choice.outcome != ChoiceConfirmed) return fail(choice.outcome, error);

    std::string name = choice.names[0];
    // Any dot counts as an extension: with the default "txt", "run" becomes "run.txt", while
    // "v1.2" stays as it is.
    if (!request.defaultExtension.empty() && name.find('.') == std::string::npos) {
        name += '.';
        name += request.defaultExtension;
    }
    return fitting(joinPath(choice.directory, name), maxLength, error);
}
