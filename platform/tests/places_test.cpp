#include "platform/places.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/paths.h"
#include "temp_dir.h"

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

#ifdef _WIN32
TEST(Places, FollowTheEnvironment) {
    ScopedEnv profile("USERPROFILE", "C:\\Users\\Ann");
    ScopedEnv appData("APPDATA", "C:\\Users\\Ann\\AppData\\Roaming");
    EXPECT_EQ(settingsDirectory(), "C:\\Users\\Ann\\AppData\\Roaming\\SweepMix");
    EXPECT_EQ(defaultDataDirectory(), "C:\\Users\\Ann\\lab");
    EXPECT_EQ(defaultParameterDirectory(), "C:\\Users\\Ann\\labparms");
    {
        ScopedEnv tmp("TMP", "D:\\scratch");
        EXPECT_EQ(tempDirectory(), "D:\\scratch");
    }
}

TEST(Paths, SplitAndJoin) {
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
#else
TEST(Places, FollowTheEnvironment) {
    ScopedEnv home("HOME", "/home/ann");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(settingsDirectory(), "/cfg/sweepmix");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
        EXPECT_EQ(settingsDirectory(), "/home/ann/.config/sweepmix");
    }
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(settingsDirectory(), "/home/ann/.config/sweepmix");
    }
    EXPECT_EQ(defaultDataDirectory(), "/home/ann/lab");
    EXPECT_EQ(defaultParameterDirectory(), "/home/ann/labparms");
    {
        ScopedEnv temp("TMPDIR", "");
        EXPECT_EQ(tempDirectory(), "/tmp");
    }
    {
        ScopedEnv temp("TMPDIR", "/scratch");
        EXPECT_EQ(tempDirectory(), "/scratch");
    }
}

TEST(Paths, SplitAndJoin) {
    struct Case {
        const char* path;
        const char* directory;
        const char* name;
    } cases[] = {
        {"/data/rec/cell 3.abf", "/data/rec", "cell 3.abf"},
        {"/x.abf", "/", "x.abf"},
        {"x.abf", "", "x.abf"},
        {"/data/", "/data", ""},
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
#endif

TEST(Paths, MakeDirectoriesCreatesParents) {
    TempDir dir;
    std::string deep = dir.file("a/b/c");
    EXPECT_TRUE(makeDirectories(deep));
    EXPECT_TRUE(isDirectory(deep));
    EXPECT_TRUE(makeDirectories(deep));  // already there
    writeBytes(dir.file("file"), "x");
    EXPECT_FALSE(makeDirectories(dir.file("file/sub")));
    EXPECT_TRUE(pathExists(dir.file("file")));
    EXPECT_FALSE(isDirectory(dir.file("file")));
}

}  // namespace
