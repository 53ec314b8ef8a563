#include "appmodel/platform_host.h"

#include <optional>

#include "appmodel/messages.h"
#include "platform/file_dialogs.h"
#include "platform/paths.h"

namespace {

// The longest output path the save dialog gives; a longer one is a failed dialog.
constexpr size_t kMaxOutputNameLength = 2047;

}  // namespace

std::optional<Notice> hostNotice(const CombineMessage& message, WindowHandle owner) {
    switch (message.kind) {
        case MessageNote:
            // The user who cancelled needs no box to say so; Go's status line does.
            return std::nullopt;
        case MessageWarning:
            return programNotice(MessageWarning, owner, message.text);
        case MessageError:
            break;
    }
    // The system's words tell the user what to fix (a full disk, a folder they may not write).
    return errorNotice(message.reason.empty() ? message.text
                                              : message.text + " (" + message.reason + ")");
}

void PlatformHost::report(const CombineMessage& message) {
    if (const std::optional<Notice> notice = hostNotice(message, owner_)) showNotice(*notice);
}

bool PlatformHost::overwrite(const std::string& path) {
    std::string caption = std::string(fileNamePart(path)) + " exists!";
    return askYesNo("Do you wish to overwrite this file?", caption) == ButtonYes;
}

std::string PlatformHost::otherName(const std::string& path) {
    SaveFileRequest request;
    request.owner = owner_;
    request.filters = {{"ABF data Files (*.abf;*.dat)", "*.abf;*.dat"}};
    request.initialName = path;
    request.initialDirectory = std::string(directoryPart(path));
    request.title = "File Already Exists. Save as another file:";
    request.overwritePrompt = true;
    request.defaultExtension = "abf";
    return chooseSaveName(request, kMaxOutputNameLength).value_or(std::string());
}

void PlatformHost::progressBegin(std::int64_t total, std::string_view text) {
    currentPlatform().progressBegin(total, text);
}

void PlatformHost::progressAdvance(std::int64_t steps) { currentPlatform().progressAdvance(steps); }

void PlatformHost::progressEnd() { currentPlatform().progressEnd(); }

bool PlatformHost::cancelled() { return currentPlatform().progressCancelled(); }
