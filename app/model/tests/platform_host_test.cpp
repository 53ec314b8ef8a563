// The desktop program's answers to the engine's messages: a box each, with the system's
// reason where there is one, none for a cancel.

#include "appmodel/platform_host.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace {

TEST(PlatformHost, ABoxPerMessageAndNoneForACancel) {
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    PlatformHost host(kNoWindow);
    host.report(
        {MessageError, 1004, "/out/a.abf", "Cannot open file '/out/a.abf'.", "Permission denied"});
    host.report({MessageError, 0, "", "Different numbers of sweeps.", ""});
    host.report({MessageError, 0, "", kRunCancelled, ""});
    ASSERT_EQ(headless.messages().size(), 2u);
    EXPECT_EQ(headless.messages()[0].text, "Cannot open file '/out/a.abf'. (Permission denied)");
    EXPECT_EQ(headless.messages()[0].caption, "Error");
    EXPECT_EQ(headless.messages()[1].text, "Different numbers of sweeps.");
}

}  // namespace
