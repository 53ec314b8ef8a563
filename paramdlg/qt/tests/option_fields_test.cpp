// The option dialog's own fields, as the program builds its table: a typed suffix passes the
// rule the planner applies to every suffix.

#include <string>

#include "appmodel/option_table.h"
#include "dialog_driver.h"
#include "platform/headless.h"

using namespace dialogtest;

namespace {

// Items of the table without a selection: the four suffixes.
constexpr int kCombined = 0;
constexpr int kSubtracted = 1;
constexpr int kAveraged = 2;

TEST(OptionDialogFields, ATypedSuffixPassesTheSuffixRule) {
    PrivateTempDir tempDir;
    HeadlessPlatform platform;
    PlatformScope scope(platform);
    CombineOptions options;
    OptionTable table;
    DialogSpec spec;
    spec.showErrorMessages = 1;
    buildOptionTable(spec, options, table);
    runDialog(spec, [&](DialogSpec& s) {
        typeInto(s, kCombined, "/../evil");
        focusItem(s, kSubtracted);
        EXPECT_EQ(edit(s, kCombined)->text(), "-combined");
        typeInto(s, kSubtracted, "");
        focusItem(s, kAveraged);
        EXPECT_EQ(edit(s, kSubtracted)->text(), "-subtracted");
        typeInto(s, kAveraged, "-mean");
        focusItem(s, kCombined);
        click(s, IdOk);
    });
    EXPECT_EQ(spec.exitCode, 0);
    EXPECT_STREQ(options.combinedSuffix.data(), "-combined");
    EXPECT_STREQ(options.subtractedSuffix.data(), "-subtracted");
    EXPECT_STREQ(options.averagedSuffix.data(), "-mean");
    ASSERT_EQ(platform.messages().size(), 2u);
    EXPECT_EQ(platform.messages()[0].text,
              "Combined Suffix\nThe file suffix must not contain '/': outputs are written next "
              "to their sources.");
    EXPECT_EQ(platform.messages()[1].text,
              "Subtracted Suffix\nThe file suffix must not be empty: the output would replace "
              "its source.");
    for (const MessageBoxRequest& box : platform.messages())
        EXPECT_EQ(box.caption, "Parameter Error");
}

}  // namespace
