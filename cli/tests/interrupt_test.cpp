// Ctrl+C and a termination signal stop a combine at its next sweep: no output is left, an
// earlier one stays as it was, the sources are untouched, and the status says which signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testsupport/abf_fixture.h"
#include "testsupport/scratch.h"

namespace {

using testsupport::AbfFixture;
using testsupport::ScratchDir;

// Runs sweepmix-batch with the signal already waiting for it: blocked when the program starts,
// so it arrives the moment the program lets it in, and the run stops at a fixed point, its first
// sweep, without depending on how fast anything runs. Returns the exit status (128 + the signal
// when the signal ended the program instead).
int runWithSignalWaiting(int signal, const std::vector<std::string>& arguments,
                         const std::string& errFile) {
    sigset_t blocked, saved;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &saved);
    std::vector<std::string> all{SWEEPMIX_BATCH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        // Sent by the child to itself, so that it waits before the program starts: sent by the
        // parent, it could come only after a quick run had ended.
        ::kill(::getpid(), signal);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    sigprocmask(SIG_SETMASK, &saved, nullptr);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(Interrupt, ASignalStopsTheRunAndLeavesNothing) {
    struct Case {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        ScratchDir dir;
        AbfFixture().sweeps(200).samplesPerSweep(4096).startTime(36000).writeTo(dir.file("a.abf"));
        AbfFixture().sweeps(200).samplesPerSweep(4096).startTime(36090).writeTo(dir.file("b.abf"));
        const std::vector<std::uint8_t> old{'o', 'l', 'd'};
        testsupport::writeFileBytes(dir.file("a-averaged.abf"), old);
        const auto a = testsupport::readFileBytes(dir.file("a.abf"));
        const auto b = testsupport::readFileBytes(dir.file("b.abf"));
        const auto files = testsupport::regularFilesIn(dir.path());
        const std::string errFile = testsupport::tempDirectory() + "/interrupt-err.txt";

        EXPECT_EQ(
            runWithSignalWaiting(
                c.signal, {"average", dir.file("a.abf"), dir.file("b.abf"), "--force"}, errFile),
            c.status);
        const auto err = testsupport::readFileBytes(errFile);
        EXPECT_EQ(std::string(err.begin(), err.end()), "sweepmix-batch: Cancelled.\n")
            << "stopped by the program, not by the signal";
        EXPECT_EQ(testsupport::regularFilesIn(dir.path()), files);
        EXPECT_EQ(testsupport::readFileBytes(dir.file("a-averaged.abf")), old);
        EXPECT_EQ(testsupport::readFileBytes(dir.file("a.abf")), a);
        EXPECT_EQ(testsupport::readFileBytes(dir.file("b.abf")), b);
        ::unlink(errFile.c_str());
    }
}

}  // namespace
