// The desktop program's answers to the engine's messages: a box each, with the system's
// reason where there is one, none for a note.

#include "appmodel/platform_host.h"

#include <gtest/gtest.h>

#include "platform/headless.h"

namespace {

TEST(PlatformHost, ABoxPerMessageAndNoneForANote) {
    HeadlessPlatform headless;
    PlatformScope scope(headless);
    const WindowHandle window = headless.createTopWindow("");
    PlatformHost host(window);
    host.report(
        {MessageError, 1004, "/out/a.abf", "Cannot open file '/out/a.abf'.", "Permission denied"});
    host.report({MessageError, 0, "", "Different numbers of sweeps.", ""});
    host.report({MessageNote, 0, "", "Cancelled.", ""});
    host.report({MessageWarning, 0, "", "Sweeps of a gap-free recording.", ""});
    ASSERT_EQ(headless.messages().size(), 3u);
    EXPECT_EQ(headless.messages()[0].text, "Cannot open file '/out/a.abf'. (Permission denied)");
    EXPECT_EQ(headless.messages()[0].caption, "Error");
    EXPECT_EQ(headless.messages()[1].text, "Different numbers of sweeps.");
    EXPECT_EQ(headless.messages()[2].text, "Sweeps of a gap-free recording.");
    EXPECT_EQ(headless.messages()[2].caption, "SWEEPMIX");
}

// Errors in a box of their own, warnings in one the window owns; both with the warning icon.
TEST(PlatformHost, EachKindKeepsItsBox) {
    const WindowHandle window{7};
    struct Case {
        MessageKind kind;
        const char* caption;
        WindowHandle owner;
    } cases[] = {{MessageError, "Error", kNoWindow}, {MessageWarning, "SWEEPMIX", window}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::optional<Notice> notice = hostNotice({c.kind, 0, "", "text", ""}, window);
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(*notice, (Notice{c.kind, c.caption, "text", IconWarning, c.owner}));
    }
    EXPECT_EQ(hostNotice({MessageNote, 0, "", "Cancelled.", ""}, window), std::nullopt);
}

}  // namespace
