// Widget tests need a QApplication; they run on the offscreen platform, so no display is needed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "private_temp.h"

int main(int argc, char** argv) {
    // A test run may still ask for a real display (QT_QPA_PLATFORM=xcb under Xvfb).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        // Qt warns on every start without one. Kept out of TMPDIR, which tests check is left
        // empty.
        std::filesystem::path dir = "/tmp/sweepmix-xdg-runtime-" + std::to_string(getuid());
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    testsupport::PrivateTempRun temp;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    return temp.finish(status);
}
