// Writes the source files of bench/vs_cat.sh into a directory; files already there with the
// expected size are kept.
#include <cstdio>
#include <exception>
#include <string>

#include "big_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vs_cat_files DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        // 1 GiB each: long sweeps, one channel.
        const BigFileShape large{21474, 25000, 1};
        makeBigFile(dir + "/large1.abf", large);
        makeBigFile(dir + "/large2.abf", large);
        // 1 GiB of two channels for reduce.
        makeBigFile(dir + "/pair.abf", BigFileShape{10737, 50000, 2});
        // 200 MB each: many short sweeps.
        const BigFileShape many{200000, 500, 1};
        makeBigFile(dir + "/many1.abf", many);
        makeBigFile(dir + "/many2.abf", many);
        // The same shape at a tenth of the sweeps, for time per sweep.
        makeBigFile(dir + "/few1.abf", BigFileShape{20000, 500, 1});
        makeBigFile(dir + "/few2.abf", BigFileShape{20000, 500, 1});
        // 100 of them: the fixed cost of a run (start, header, commit), taken off the per-sweep
        // figures.
        makeBigFile(dir + "/tiny1.abf", BigFileShape{100, 500, 1});
        makeBigFile(dir + "/tiny2.abf", BigFileShape{100, 500, 1});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
