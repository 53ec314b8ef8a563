// The real program on a virtual display: two names on its command line, the combined output
// written, and File, Exit from the keyboard.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/display.h"
#include "shell_fixture.h"
#include "sweepmix/version.h"

#ifdef SWEEPMIX_PROGRAM

namespace {

// std::system returns a wait status, not an exit code, so the code has to be unpacked. The result
// is -1 when the shell did not exit normally, which no real exit code (0 to 255) can equal.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Exit status of scripts/with-xvfb.sh when Xvfb cannot start.
constexpr int kNoXvfb = 97;

TEST(Program, CombinesItsCommandLineAndQuitsThroughFileExitUnderXvfb) {
    testsupport::ScratchDir scratch;
    const std::string withXvfb = std::string(SWEEPMIX_SOURCE_DIR) + "/scripts/with-xvfb.sh";
    // The wrapper is tried with the command true first, so a machine without a working Xvfb skips
    // the test instead of failing it. Any other status goes on to the real run.
    if (run("'" + withXvfb + "' true >/dev/null 2>&1") == kNoXvfb)
        GTEST_SKIP() << "Xvfb cannot start here; the program test did not run";
    // scripts/deps.sh installs both; without them the test cannot drive or picture the window.
    ASSERT_EQ(run("command -v xdotool >/dev/null && command -v import >/dev/null"), 0)
        << "xdotool and ImageMagick's import are needed: run scripts/deps.sh";

    const std::string config = scratch.file("config"), home = scratch.file("home");
    std::filesystem::create_directories(config + "/sweepmix");
    std::filesystem::create_directories(home);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the program starts. MainWindow=O avoids the option dialog and StatusBoxOn=0 the
    // message box. Either would wait for an answer the script never gives, and would count as a
    // second window when it looks for the menu.
    std::ofstream(config + "/sweepmix/SWEEPMIX.ini")
        << "[General]\nMainWindow=O\nFont size=13\nStatusBoxOn=0\n[Parameters]\nCombined "
           "Suffix=-joined\n";
    recording(1, 2).writeTo(scratch.file("a.abf"));
    recording(2, 3).writeTo(scratch.file("b.abf"));

    const std::string shots = std::string(SWEEPMIX_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(shots);
    const std::string picture = shots + "/program-under-xvfb.png";
    // The build directory outlives a test run, so a picture from an earlier run would satisfy the
    // check at the end.
    std::filesystem::remove(picture);
    // Each step waits for what it needs to see (bounded), never for a fixed time.
    const std::string script = scratch.file("drive.sh");
    // $1 is the program and $2 the picture. The script exits with 90 when a wait runs out (600
    // tries 0.1 s apart, about 60 s), with 91 when the program ends early, and otherwise with the
    // program's own status from the last wait. The menu counts as open once a second visible
    // window exists. Only then is x sent, as it would otherwise reach the main window.
    std::ofstream(script) << R"SH(#!/bin/sh
"$1" a.abf b.abf &
pid=$!
# The visible windows of the program, one id a line.
windows() { xdotool search --onlyvisible --classname sweepmix 2>/dev/null; }
# Waits up to 60 s until the command succeeds; fails at once when the program has ended.
waitFor() {
  i=0
  while [ $i -lt 600 ]; do
    "$@" && return 0
    kill -0 $pid 2>/dev/null || { echo "the program ended early" >&2; exit 91; }
    sleep 0.1
    i=$((i + 1))
  done
  echo "gave up waiting for: $*" >&2
  kill $pid
  exit 90
}
mainWindow() { wid=$(xdotool search --onlyvisible --name 'SWEEPMIX - a.abf' 2>/dev/null | head -1); [ -n "$wid" ]; }
waitFor mainWindow
# Its first paint, for the picture only.
sleep 1
import -window root "$2"
xdotool windowfocus --sync "$wid"
xdotool key --clearmodifiers alt+f
menuOpen() { [ "$(windows | wc -l)" -ge 2 ]; }
waitFor menuOpen
xdotool key x
wait $pid
)SH";
    // The cd makes the relative names a.abf and b.abf resolve. QT_QPA_PLATFORM is removed so that
    // an inherited offscreen setting cannot keep the window off the virtual display. The timeout
    // of 120 s bounds the whole run. Paths stand in single quotes, so none may contain one.
    const std::string command = "cd '" + scratch.path() + "' && env -u QT_QPA_PLATFORM HOME='" +
                                home + "' XDG_CONFIG_HOME='" + config + "' timeout 120 '" +
                                withXvfb + "' sh '" + script + "' '" + SWEEPMIX_PROGRAM + "' '" +
                                picture + "' > '" + scratch.file("log") + "' 2>&1";
    const int status = run(command);
    std::ifstream logFile(scratch.file("log"));
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    ASSERT_EQ(status, 0) << log;

    EXPECT_EQ(readSweeps(scratch.file("a-joined.abf")).size(), 5u);
    std::ifstream settings(config + "/sweepmix/SWEEPMIX.ini");
    const std::string text((std::istreambuf_iterator<char>(settings)), {});
    // The file written above had no Data Directory key, so finding it shows that the program saved
    // its settings.
    EXPECT_NE(text.find("Data Directory=" + scratch.path() + "\n"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(picture)) << log;
    std::printf("screenshot: %s\n", picture.c_str());
}

// All three variables are removed, since an inherited QT_QPA_PLATFORM=offscreen would let the
// program start without a display. Both output streams go to one file, so the comparison also
// rules out further output.
TEST(Program, WithoutADisplayItSaysSoAndEnds) {
    testsupport::ScratchDir scratch;
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + SWEEPMIX_PROGRAM +
        "' > '" + scratch.file("out") + "' 2>&1";
    EXPECT_EQ(run(command), 1);
    std::ifstream out(scratch.file("out"));
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(text, std::string(kNoDisplayMessage) + "\n");
}

// The version needs no display: it is printed before the window layer starts.
TEST(Program, PrintsItsVersionWithoutADisplay) {
    testsupport::ScratchDir scratch;
    const std::string command =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + SWEEPMIX_PROGRAM +
        "' --version > '" + scratch.file("out") + "' 2>&1";
    EXPECT_EQ(run(command), 0);
    std::ifstream out(scratch.file("out"));
    const std::string text((std::istreambuf_iterator<char>(out)), {});
    EXPECT_EQ(text, std::string("sweepmix ") + kSweepmixVersion + "\n");
}

// --help needs no display either, and an unknown option is refused before any window opens.
TEST(Program, PrintsHelpAndRefusesAnUnknownOptionWithoutADisplay) {
    testsupport::ScratchDir scratch;
    const std::string program =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") + SWEEPMIX_PROGRAM +
        "'";
    const std::string out = scratch.file("out"), err = scratch.file("err");
    // A file that cannot be opened reads as an empty string. Each run below truncates both files,
    // so nothing is carried over from the run before.
    auto text = [](const std::string& path) {
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(run(program + " --help > '" + out + "' 2> '" + err + "'"), 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text(out).rfind("Usage: sweepmix", 0), 0u) << text(out);
    EXPECT_EQ(text(err), "");
    // Status 2 sets a bad option apart from the missing display, which ends with 1.
    EXPECT_EQ(run(program + " --frobnicate > '" + out + "' 2> '" + err + "'"), 2);
    EXPECT_EQ(text(out), "");
    EXPECT_EQ(text(err),
              "sweepmix: unknown option '--frobnicate'\nUsage: sweepmix [--help | --version] "
              "[FILE...]\n");
}

}  // namespace

#endif
