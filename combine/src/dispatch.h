#pragma once
// runCombine with the built-in methods exchangeable, so the dispatch can be checked on its own.

#include <functional>

#include "combine/combine_state.h"
#include "combine/methods.h"

struct CombineMethods {
    std::function<int(std::span<SourceFile>, WindowHandle, std::string_view)> averageFiles;
    std::function<int(SourceFile&, int32_t, bool, WindowHandle, std::string_view)> subtractBaseline;
    std::function<int(SourceFile&, SourceFile&, bool, WindowHandle, std::string_view)>
        subtractFiles;
    std::function<int(std::span<SourceFile>, WindowHandle, std::string_view)> concatenateFiles;
    std::function<int(std::span<SourceFile>, WindowHandle, std::string_view)> reduceToOneChannel;
};

const CombineMethods& builtInMethods();

// The result as runCombineMethod gives it: the plan of the method table, run with these
// functions in place of the built-in ones.
int runCombineWith(CombineState& state, WindowHandle owner, const CombineMethods& methods);
