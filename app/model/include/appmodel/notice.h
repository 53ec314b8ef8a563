#pragma once
// A message box that model code leaves its shell to show, as a value. The model decides the
// box (kind, caption, icon, owner, text); the shell shows it through the platform services.
//
//     SelectionResult open = openSources(app, state, window);
//     showNotices(open.notices);

#include <string>
#include <vector>

#include "combine/host.h"
#include "platform/platform.h"

struct Notice {
    MessageKind kind = MessageError;
    std::string caption;
    std::string text;
    MessageIcon icon = IconWarning;
    WindowHandle owner;  // kNoWindow: a box of its own
    friend bool operator==(const Notice&, const Notice&) = default;
};

using Notices = std::vector<Notice>;

// The "Error" box: no owner, warning icon. Some warnings come in it too.
Notice errorNotice(std::string text, MessageKind kind = MessageError);
// The program's box, captioned with its name and owned by the window; the icon follows the kind.
Notice programNotice(MessageKind kind, WindowHandle owner, std::string text);
// The dialog toolkit's box for a limit it ran into: "Exiting on error", no owner, no icon. The
// program goes on.
Notice toolkitNotice(std::string text);

void showNotice(const Notice& notice);
void showNotices(const Notices& notices);

// Appends from to to, in order.
void addNotices(Notices& to, Notices from);
