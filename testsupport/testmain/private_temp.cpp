/*
 * Gives a test run a temporary directory of its own and fails the run if files remain there. The
 * constructor points TMPDIR at it, so it must come before code that looks up the variable;
 * finish() takes the test status, lists what is left, deletes the directory and returns the final
 * status.
 */
#include "private_temp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifdef _WIN32
#include "windows_compat.h"
#endif

namespace testsupport {

namespace fs = std::filesystem;

PrivateTempRun::PrivateTempRun() {
#ifdef _WIN32
    const char* base = std::getenv("SWEEPMIX_TEST_TMPDIR");
    if (base == nullptr) base = std::getenv("TMPDIR");
#else
    const char* base = std::getenv("TMPDIR");
#endif
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/run.XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        std::perror(("cannot create a temporary directory in " + pattern).c_str());
        // Stops here, as going on would leave the tests in the shared directory.
        std::exit(1);
    }
    path_ = buffer.data();
    setenv("TMPDIR", path_.c_str(), 1);
#ifdef _WIN32
    // Where Windows looks first for its temporary directory.
    setenv("TMP", path_.c_str(), 1);
    setenv("TEMP", path_.c_str(), 1);
#endif
}

int PrivateTempRun::finish(int status) {
    std::error_code ec;
    std::vector<std::string> left;
    // Temporary stores are files; directories (scratch directories, Qt's runtime directory of a
    // child process) are only cleared away.
    for (const fs::directory_entry& entry : fs::directory_iterator(path_, ec)) {
        if (entry.is_regular_file(ec)) left.push_back(entry.path().filename().string());
    }
    // Listed before remove_all(), which deletes the evidence.
    for (const std::string& name : left) {
        std::fprintf(stderr, "left behind in the temporary directory: %s\n", name.c_str());
    }
    fs::remove_all(path_, ec);
    // Leftover files turn a status of 0 into 1; a status that already reports failure is kept.
    return !left.empty() && status == 0 ? 1 : status;
}

}  // namespace testsupport
