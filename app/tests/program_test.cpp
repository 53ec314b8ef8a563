// The real program on a virtual display: two names on its command line, the combined output
// written, and File, Exit from the keyboard.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/display.h"
#include "shell_fixture.h"

#ifdef SWEEPMIX_PROGRAM

namespace {

// Gives the command's exit status, or -1 when it did not exit normally, which matches none of the
// statuses expected below.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, CombinesItsCommandLineAndQuitsThroughFileExitUnderXvfb) {
    testsupport::ScratchDir scratch;
    // Finding the tools does not prove that a display can start, so a trivial command is run under
    // Xvfb too, with a time limit in case it hangs.
    if (run("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
            "timeout 30 xvfb-run -a true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb cannot start here (xvfb-run and xdotool are needed); the program "
                        "test did not run";

    const std::string config = scratch.file("config"), home = scratch.file("home");
    // The directories must exist first, because an ofstream does not create them.
    std::filesystem::create_directories(config + "/sweepmix");
    std::filesystem::create_directories(home);
    // The unnamed stream closes at the end of this statement, so the settings are on disk before
    // the program starts.
    std::ofstream(config + "/sweepmix/SWEEPMIX.ini")
        << "[General]\nMainWindow=O\nFont size=13\n[Parameters]\nCombined Suffix=-joined\n";
    recording(1, 2).writeTo(scratch.file("a.abf"));
    recording(2, 3).writeTo(scratch.file("b.abf"));

    const std::string shots = std::string(SWEEPMIX_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    const std::string script = scratch.file("drive.sh");
    // The program runs in the background so that the script can send it keys. The window is looked
    // for up to 200 times, 0.1 s apart, about 20 s; without one the script exits with 90. A failed
    // screenshot is ignored, and the closing wait makes the program's exit status the script's
    // own.
    std::ofstream(script) << R"(#!/bin/sh
"$1" a.abf b.abf &
pid=$!
wid=
for i in $(seq 200); do
  wid=$(xdotool search --onlyvisible --name 'SWEEPMIX - a.abf' 2>/dev/null | head -1)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then echo "no main window" >&2; kill $pid; exit 90; fi
sleep 1
import -window root "$2" 2>/dev/null || true
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
wait $pid
)";
    // Starting in the scratch directory lets the bare names a.abf and b.abf resolve.
    // QT_QPA_PLATFORM is removed so that a value inherited from the caller cannot steer Qt away
    // from the virtual display.
    const std::string command = "cd '" + scratch.path() + "' && env -u QT_QPA_PLATFORM HOME='" +
                                home + "' XDG_CONFIG_HOME='" + config +
                                "' timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' sh '" +
                                script + "' '" + SWEEPMIX_PROGRAM + "' '" + shots +
                                "/program-under-xvfb.png' > '" + scratch.file("log") + "' 2>&1";
    const int status = run(command);
    std::ifstream logFile(scratch.file("log"));
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    ASSERT_EQ(status, 0) << log;

    EXPECT_EQ(readSweeps(scratch.file("a-joined.abf")).size(), 5u);
    std::ifstream settings(config + "/sweepmix/SWEEPMIX.ini");
    const std::string text((std::istreambuf_iterator<char>(settings)), {});
    // The line end in the search text makes the whole value match, not just a longer path that
    // begins the same way.
    EXPECT_NE(text.find("Data Directory=" + scratch.path() + "\n"), std::string::npos) << text;
}

TEST(Program, WithoutADisplayItSaysSoAndEnds) {
    testsupport::ScratchDir scratch;
    // Output and error are captured together, so the comparison below also fails on any extra
    // line.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                                SWEEPMIX_PROGRAM + "' > '" + scratch.file("out") + "' 2>&1";
    EXPECT_EQ(run(command), 1);
    std::ifstream out(scratch.file("out"));
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(text, std::string(kNoDisplayMessage) + "\n");
}

}  // namespace

#endif
