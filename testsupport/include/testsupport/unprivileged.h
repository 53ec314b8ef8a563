#pragma once
// Tests of what a user may not do (read a locked file, write in a read-only folder) mean nothing
// as root, who may do everything, and CI runs as root. There such a test runs again, in a process
// of its own, as the unprivileged user nobody:
//
//     TEST(Suite, Name) {
//         if (testsupport::handedToUnprivilegedUser()) return;
//         ...  // runs as a user without privileges
//     }

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Runs the test binary again with only the test `filter` as user nobody, with a temporary
// directory that user may write in; its output goes where this process's goes. The exit status,
// or -1 when this process is not root (the test then runs here as it is).
int rerunAsUnprivilegedUser(const std::string& filter);

// True when the current test was run as user nobody in another process (and its result checked
// here), or skipped on Windows, where file modes stop no one: the caller returns. False when the
// test is to run here.
inline bool handedToUnprivilegedUser() {
#ifdef _WIN32
    [] { GTEST_SKIP() << "file modes stop no one on Windows"; }();
    return true;
#endif
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const int status =
        rerunAsUnprivilegedUser(std::string(test->test_suite_name()) + "." + test->name());
    if (status < 0) return false;
    EXPECT_EQ(status, 0) << "the test failed when run as user nobody (its output is above)";
    return true;
}

}  // namespace testsupport
