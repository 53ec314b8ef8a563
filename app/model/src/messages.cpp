/*
 * Puts up the program's message boxes with fixed icons and buttons, and sets the main window's
 * title. An empty name is replaced by kUntitled in warnings and titles alike.
 */
#include "appmodel/messages.h"

#include <cstdio>
#include <string>

namespace {

// Replaces the first %s with the name and %% with a single percent sign, copying everything else:
// "%s: 50%%" with a.abf gives "a.abf: 50%". The name is never read as a format, so percent signs
// in it survive.
std::string formatWithName(std::string_view format, std::string_view name) {
    std::string text;
    bool substituted = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 's' && !substituted) {
                text += name;
                substituted = true;
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

}  // namespace

// Has no owner window, unlike showWarning.
MessageButton showError(std::string_view text) {
    return messageBox(kNoWindow, text, "Error", IconWarning, ButtonsOk);
}

MessageButton askYesNo(std::string_view text, std::string_view caption) {
    return messageBox(kNoWindow, text, caption, IconWarning, ButtonsYesNo);
}

MessageButton showWarning(WindowHandle owner, std::string_view format, std::string_view name) {
    return messageBox(owner, formatWithName(format, name.empty() ? kUntitled : name), kProgramName,
                      IconWarning, ButtonsOk);
}

void setWindowTitle(WindowHandle window, std::string_view title) {
    std::string text =
        std::string(kProgramName) + " - " + std::string(title.empty() ? kUntitled : title);
    currentPlatform().setWindowText(window, text);
}
