/*
 * Checks how paths are split into directory and name, joined again, and judged absolute, with one
 * set of tests for Windows and one for other systems because separators and drive letters mean
 * different things there. The paths are plain text and no file is created for them.
 */
#include "abf/path_parts.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
// A root keeps its separator, since C: without one means the current directory of that drive. For
// the same reason joining after C: adds nothing, while a directory ending in either slash gets no
// second one.
TEST(PathParts, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
    } cases[] = {
        {"C:\\data\\Messungen 2023\\Zelle_\xc3\xa4_07.abf", "C:\\data\\Messungen 2023",
         "Zelle_\xc3\xa4_07.abf"},
        {"C:\\x.abf", "C:\\", "x.abf"},
        {"C:x.abf", "C:", "x.abf"},
        {"C:/data/x.abf", "C:/data", "x.abf"},
        {"\\\\server\\share\\rec\\CELL1.ABF", "\\\\server\\share\\rec", "CELL1.ABF"},
        {"x.abf", "", "x.abf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(directoryPart(c.path), c.directory);
        EXPECT_EQ(fileNamePart(c.path), c.name);
    }
    EXPECT_EQ(joinPath("C:\\data", "a.abf"), "C:\\data\\a.abf");
    EXPECT_EQ(joinPath("C:\\data\\", "a.abf"), "C:\\data\\a.abf");
    EXPECT_EQ(joinPath("C:/data/", "a.abf"), "C:/data/a.abf");
    EXPECT_EQ(joinPath("C:", "a.abf"), "C:a.abf");
    EXPECT_EQ(joinPath("\\\\server\\share", "a.abf"), "\\\\server\\share\\a.abf");
    EXPECT_EQ(joinPath("", "a.abf"), "a.abf");
}

TEST(PathParts, Absolute) {
    for (const char* path :
         {"C:\\data\\a.abf", "c:/a.abf", "\\\\server\\share\\a.abf", "\\a.abf", "/a.abf"})
        EXPECT_TRUE(isAbsolutePath(path)) << path;
    // C:a.abf names a drive but starts from its current directory, so it counts as relative.
    for (const char* path : {"a.abf", "data\\a.abf", "C:a.abf", "C:", ""})
        EXPECT_FALSE(isAbsolutePath(path)) << path;
}
#else
// A trailing slash yields an empty name, and the root stays / instead of becoming empty, which
// would read as a relative path.
TEST(PathParts, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
    } cases[] = {
        {"/data/rec/cell 3.abf", "/data/rec", "cell 3.abf"},
        {"/x.abf", "/", "x.abf"},
        {"x.abf", "", "x.abf"},
        {"/data/", "/data", ""},
        {"/data/a\\b.abf", "/data", "a\\b.abf"},  // '\' is a character of a name here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(directoryPart(c.path), c.directory);
        EXPECT_EQ(fileNamePart(c.path), c.name);
    }
    EXPECT_EQ(joinPath("/data", "a.abf"), "/data/a.abf");
    EXPECT_EQ(joinPath("/data/", "a.abf"), "/data/a.abf");
    EXPECT_EQ(joinPath("/", "a.abf"), "/a.abf");
    EXPECT_EQ(joinPath("", "a.abf"), "a.abf");
}

TEST(PathParts, Absolute) {
    for (const char* path : {"/data/a.abf", "/"}) EXPECT_TRUE(isAbsolutePath(path)) << path;
    // Drive letters and backslashes are ordinary name characters here, so these are relative.
    for (const char* path : {"a.abf", "data/a.abf", "C:\\data\\a.abf", "\\a.abf", ""})
        EXPECT_FALSE(isAbsolutePath(path)) << path;
}
#endif

}  // namespace
