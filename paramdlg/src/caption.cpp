/*
 * Joins the caption and the file name, if there is one, as "caption - name", cuts the result to
 * kMaxCaptionLength and passes it to captionChanged when that is set.
 */
#include "paramdlg/caption.h"

#include <cstring>

std::string captionText(const DialogSpec& spec) {
    std::string text = spec.caption ? spec.caption : "";
    // The name may fill its array without a NUL, so the search is bounded.
    std::size_t nameLength = strnlen(spec.fileName.data(), spec.fileName.size());
    if (nameLength > 0) {
        text += " - ";
        text.append(spec.fileName.data(), nameLength);
    }
    if (text.size() > kMaxCaptionLength) text.resize(kMaxCaptionLength);
    return text;
}

void updateCaption(DialogSpec& spec) {
    if (spec.captionChanged) spec.captionChanged(captionText(spec));
}
