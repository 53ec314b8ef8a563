/*
 * Checks that trimToExistingPath cuts a path back to its nearest existing ancestor, against a
 * scratch tree that holds a/b.
 */
#include "paramdlg/trim_path.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "testsupport/scratch.h"

namespace {

TEST(TrimToExistingPath, StopsAtTheNearestExistingAncestor) {
    testsupport::ScratchDir dir;
    makeDirectories(dir.file("a/b"));
    struct Case {
        std::string path, expected;
    };
    // The cutting ends at the root at the latest, and a relative or empty path comes back
    // unchanged.
    const Case cases[] = {
        {dir.file("a/b"), dir.file("a/b")},       {dir.file("a/b/c/d/"), dir.file("a/b")},
        {dir.file("a/x"), dir.file("a")},         {"/no-such-top-directory/x", "/"},
        {"relative-missing", "relative-missing"}, {"", ""},
    };
    // Taken by value because the call changes the path in place.
    for (auto c : cases) {
        trimToExistingPath(c.path);
        EXPECT_EQ(c.path, c.expected);
    }
}

}  // namespace
