// sweepmix-plot: the drawing half of `sweepmix-batch plot`, which runs it with its own
// arguments. Kept apart so that the other commands of sweepmix-batch start without Qt.
#include <cstdio>
#include <cstring>

#include "cli/batch.h"
#include "plot_command.h"

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "plot") != 0) {
        std::fprintf(stderr, "sweepmix-plot: draws for 'sweepmix-batch plot'; run that instead\n");
        return ExitUsage;
    }
    return runBatch(argc, argv, combineMethods(), runPlotCommand);
}
