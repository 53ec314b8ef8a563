/*
 * Runs a combine by planning it from a table of method rows and handing the plan to runPlan. The
 * table is either the one planCombine uses by default or a copy whose work is done by the
 * functions of a CombineMethods, so the planning and running steps are the same on both routes.
 * The plan's methodResult is what comes back.
 */
#include "dispatch.h"

#include <vector>

#include "combine/engine.h"
#include "combine/plan.h"

const CombineMethods& builtInMethods() {
    static const CombineMethods methods{averageFiles, subtractBaseline, subtractFiles,
                                        concatenateFiles, reduceToOneChannel};
    return methods;
}

int runCombineWith(CombineState& state, WindowHandle owner, const CombineMethods& m) {
    // The built-in rows with their work done by the given functions.
    std::vector<CombineMethodRow> rows(combineMethods().begin(), combineMethods().end());
    // Only run is replaced; a row whose command matches none of these keeps its own. The lambdas
    // hold m by reference, so they must not outlive this call.
    for (CombineMethodRow& row : rows) {
        const std::string_view command = row.command;
        if (command == "average") {
            row.run = [&m](const MethodCall& c) {
                return m.averageFiles(c.files, c.owner, c.suffix);
            };
        } else if (command == "subtract") {
            row.run = [&m](const MethodCall& c) {
                const bool invert = c.options.invert == 'Y';
                // One file means its own baseline sweep is subtracted; otherwise the second file
                // is subtracted from the first, and files after the second are ignored.
                if (c.files.size() == 1) {
                    return m.subtractBaseline(c.files[0], c.options.baselineSweep, invert, c.owner,
                                              c.suffix);
                }
                return m.subtractFiles(c.files[0], c.files[1], invert, c.owner, c.suffix);
            };
        } else if (command == "concat") {
            row.run = [&m](const MethodCall& c) {
                return m.concatenateFiles(c.files, c.owner, c.suffix);
            };
        } else if (command == "reduce") {
            row.run = [&m](const MethodCall& c) {
                return m.reduceToOneChannel(c.files, c.owner, c.suffix);
            };
        }
    }
    return runPlan(state, planCombine(state, rows), owner).methodResult;
}

int runCombineMethod(CombineState& state, WindowHandle owner) {
    return runPlan(state, planCombine(state), owner).methodResult;
}

int runCombine(CombineState& state, WindowHandle owner) {
    // The method's result is dropped here; a caller that needs it uses runCombineMethod.
    runCombineMethod(state, owner);
    return 0;
}
