/*
 * Runs one test again as an unprivileged user: it forks, starts this same binary through setpriv
 * with a test filter, waits, and passes on the outcome. On Windows, or when not root, it returns
 * -1 and starts nothing.
 */
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>
#endif

#include "testsupport/scratch.h"

namespace testsupport {

#ifdef _WIN32
int rerunAsUnprivilegedUser(const std::string&) { return -1; }
#else
namespace {

constexpr char kNobody[] = "65534";
constexpr char kSetpriv[] = "/usr/bin/setpriv";
constexpr int kCannotStart = 127;

}  // namespace

int rerunAsUnprivilegedUser(const std::string& filter) {
    // An exit status is never negative, so -1 cannot be confused with a test result.
    if (::geteuid() != 0) return -1;
    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) return kCannotStart;
    // The test process's own temporary directory is private to it: let nobody through to a
    // directory of its own inside.
    const std::string base = tempDirectory();
    ::chmod(base.c_str(), 0711);
    std::string pattern = base + "/unprivileged.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return kCannotStart;
    ::chmod(pattern.c_str(), 0777);

    std::vector<std::string> arguments{"setpriv",
                                       std::string("--reuid=") + kNobody,
                                       std::string("--regid=") + kNobody,
                                       "--clear-groups",
                                       "--",
                                       self,
                                       "--gtest_filter=" + filter};
    std::vector<char*> argv;
    // These pointers refer into arguments, which must not change from here until execv.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    // If execv fails, _exit ends the child without running the exit handlers or flushing the
    // buffers it copied from the parent.
    if (child == 0) {
        ::setenv("TMPDIR", pattern.c_str(), 1);
        ::setenv("HOME", pattern.c_str(), 1);
        ::execv(kSetpriv, argv.data());
        ::_exit(kCannotStart);
    }
    int status = 0;
    // Shifted into the place of the exit code in a wait status, so the decoding below yields 127.
    if (child < 0 || ::waitpid(child, &status, 0) != child) status = kCannotStart << 8;
    std::filesystem::remove_all(pattern, ec);
    // Death by signal is reported as shells do: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
#endif

}  // namespace testsupport
