/*
 * Finds the drawing program relative to the running executable and replaces this process with it.
 * Candidates are tried in order, and the search moves on only when one does not exist. Control
 * returns to the caller only on failure, after one message on stderr.
 */
#include "plot_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "platform/paths.h"
#include "sweepmix/install_dirs.h"

namespace {

constexpr char kPlotProgram[] = "sweepmix-plot";

// The directory of the running program itself, symbolic links resolved; empty when unknown.
std::string ownDirectory() {
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        // readlink cuts a long path without an error and adds no terminator. A result that fills
        // the buffer may therefore be cut, so the buffer is doubled and the link read again.
        if (static_cast<std::size_t>(n) < path.size()) {
            std::string self(path.data(), static_cast<std::size_t>(n));
            return std::string(directoryPart(self));
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::vector<std::string> plotProgramCandidates(const std::string& ownDir) {
    if (ownDir.empty()) return {};
    const std::string installed =
        (std::filesystem::path(ownDir) / kHelperDirFromBin / kPlotProgram).lexically_normal();
    return {ownDir + "/" + kPlotProgram, installed};
}

int runPlotProgram(char** argv) {
    const std::vector<std::string> candidates = plotProgramCandidates(ownDirectory());
    // A successful exec discards unwritten stdio buffers, so they are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    char* const name = argv[0];
    // Starting value for the message when there are no candidates and the loop never runs.
    int error = ENOENT;
    for (const std::string& program : candidates) {
        // This points into a string owned by candidates, so argv[0] is restored below before that
        // string is destroyed.
        argv[0] = const_cast<char*>(program.c_str());
        ::execv(program.c_str(), argv);
        error = errno;
        argv[0] = name;
        // A program that is there but cannot run is reported as it is, not looked past.
        if (error != ENOENT) {
            std::fprintf(stderr, "sweepmix-batch: cannot run %s: %s\n", program.c_str(),
                         std::strerror(error));
            return ExitFileError;
        }
    }
    if (candidates.empty()) {
        std::fprintf(stderr, "sweepmix-batch: cannot run %s: %s\n", kPlotProgram,
                     std::strerror(error));
    } else {
        std::fprintf(stderr, "sweepmix-batch: cannot run %s: found neither %s nor %s\n",
                     kPlotProgram, candidates[0].c_str(), candidates[1].c_str());
    }
    return ExitFileError;
}
