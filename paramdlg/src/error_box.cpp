/*
 * Shows a text in an ownerless message box with OK.
 */
#include "paramdlg/dialog_spec.h"

void showErrorBox(std::string_view text) {
    messageBox(kNoWindow, text, kErrorBoxCaption, IconNone, ButtonsOk);
}
