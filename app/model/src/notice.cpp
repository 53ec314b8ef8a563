/*
 * Builds notices as plain data, so code that finds a problem can return it and leave the showing
 * to its caller. Three makers fix the caption, icon and owner for their kind of box, and
 * showNotices puts the boxes up in list order.
 */
#include "appmodel/notice.h"

#include <iterator>
#include <utility>

#include "appmodel/messages.h"
#include "paramdlg/dialog_spec.h"

namespace {

MessageIcon programIcon(MessageKind kind) {
    switch (kind) {
        case MessageError:
            return IconError;
        case MessageWarning:
            return IconWarning;
        case MessageNote:
            break;
    }
    // Notes arrive here through the break above.
    return IconInformation;
}

}  // namespace

// The kind is recorded, but the icon is a warning whatever the kind.
Notice errorNotice(std::string text, MessageKind kind) {
    return {kind, "Error", std::move(text), IconWarning, kNoWindow};
}

Notice programNotice(MessageKind kind, WindowHandle owner, std::string text) {
    return {kind, kProgramName, std::move(text), programIcon(kind), owner};
}

Notice toolkitNotice(std::string text) {
    return {MessageError, kErrorBoxCaption, std::move(text), IconNone, kNoWindow};
}

void showNotice(const Notice& notice) {
    messageBox(notice.owner, notice.text, notice.caption, notice.icon, ButtonsOk);
}

void showNotices(const Notices& notices) {
    for (const Notice& notice : notices) showNotice(notice);
}

// Takes its own list and moves the texts out of it, keeping their order after those already there.
void addNotices(Notices& to, Notices from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}
