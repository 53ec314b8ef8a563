/*
 * Checks that the directories the program uses follow the environment, with one version of the
 * test for Windows and one for other systems. Each check sets variables through a scoped guard,
 * asks for a path and compares it with a literal one. Guards nest, so a variable set in an inner
 * block returns to its earlier state before the next check. The last test leaves the environment
 * alone and makes directories inside a temporary one.
 */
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
        // Copied into a string because a later setenv may invalidate the pointer getenv gave. An
        // unset variable leaves old_ empty, which the destructor keeps apart from one set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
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
        // An empty TMPDIR counts like an unset one and gives /tmp.
        ScopedEnv temp("TMPDIR", "");
        EXPECT_EQ(tempDirectory(), "/tmp");
    }
    {
        ScopedEnv temp("TMPDIR", "/scratch");
        EXPECT_EQ(tempDirectory(), "/scratch");
    }
}
#endif

TEST(Paths, MakeDirectoriesCreatesParents) {
    TempDir dir;
    std::string deep = dir.file("a/b/c");
    EXPECT_TRUE(makeDirectories(deep));
    EXPECT_TRUE(isDirectory(deep));
    EXPECT_TRUE(makeDirectories(deep));  // already there
    writeBytes(dir.file("file"), "x");
    // A regular file in the middle of the path makes the call fail, and that file must stay as it
    // was.
    EXPECT_FALSE(makeDirectories(dir.file("file/sub")));
    EXPECT_TRUE(pathExists(dir.file("file")));
    EXPECT_FALSE(isDirectory(dir.file("file")));
}

}  // namespace
