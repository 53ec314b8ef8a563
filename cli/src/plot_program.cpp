#include "plot_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/batch.h"

namespace {

constexpr char kPlotProgram[] = "sweepmix-plot";

// The directory of the running program itself, symbolic links resolved; empty when unknown.
std::string ownDirectory() {
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            std::string self(path.data(), static_cast<std::size_t>(n));
            const std::string::size_type slash = self.rfind('/');
            return slash == std::string::npos ? std::string() : self.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

int runPlotProgram(char** argv) {
    const std::string directory = ownDirectory();
    const std::string program = directory + "/" + kPlotProgram;
    int error = ENOENT;
    if (!directory.empty()) {
        std::fflush(stdout);
        std::fflush(stderr);
        char* const name = argv[0];
        argv[0] = const_cast<char*>(program.c_str());
        ::execv(program.c_str(), argv);
        error = errno;
        argv[0] = name;
    }
    std::fprintf(stderr, "sweepmix-batch: cannot run %s: %s\n",
                 directory.empty() ? kPlotProgram : program.c_str(), std::strerror(error));
    return ExitFileError;
}
