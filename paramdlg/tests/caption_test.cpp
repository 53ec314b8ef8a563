/*
 * Checks how a dialog's caption is put together from its title and file name, and that an update
 * reaches the caption callback once one is set.
 */
#include "paramdlg/caption.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void setFileName(DialogSpec& spec, const char* name) {
    // Clearing the array first and copying at most one character less than its size keeps the name
    // terminated.
    spec.fileName = {};
    std::strncpy(spec.fileName.data(), name, spec.fileName.size() - 1);
}

TEST(Caption, FileNameFollowsTheCaption) {
    DialogSpec spec;
    spec.caption = "SWEEPMIX";
    EXPECT_EQ(captionText(spec), "SWEEPMIX");
    setFileName(spec, "run1");
    EXPECT_EQ(captionText(spec), "SWEEPMIX - run1");

    // The title stays whole; the name gives up characters to the limit.
    std::string longName(255, 'n');
    setFileName(spec, longName.c_str());
    EXPECT_EQ(captionText(spec).size(), kMaxCaptionLength);
    EXPECT_EQ(captionText(spec).substr(0, 11), "SWEEPMIX - ");
}

TEST(Caption, UpdateReachesARunningDialogOnly) {
    DialogSpec spec;
    spec.caption = "Prefs";
    setFileName(spec, "a");
    updateCaption(spec);  // nothing runs: nothing to do
    std::vector<std::string> shown;
    spec.captionChanged = [&](const std::string& text) { shown.push_back(text); };
    updateCaption(spec);
    EXPECT_EQ(shown, std::vector<std::string>{"Prefs - a"});
}

}  // namespace
