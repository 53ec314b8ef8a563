#include "dispatch.h"

#include <algorithm>
#include <cstring>

#include "appcore/messages.h"
#include "combine/engine.h"
#include "method_run.h"

namespace {

std::string_view textOf(const std::array<char, kSuffixSize>& buffer) {
    return {buffer.data(), strnlen(buffer.data(), buffer.size() - 1)};
}

}  // namespace

const CombineMethods& builtInMethods() {
    static const CombineMethods methods{averageFiles, subtractBaseline, subtractFiles,
                                        concatenateFiles, reduceToOneChannel};
    return methods;
}

int runCombineWith(CombineState& state, WindowHandle owner, const CombineMethods& m) {
    CombineOptions& o = state.options;
    std::span<SourceFile> files =
        o.files.first(std::min(o.files.size(), static_cast<size_t>(std::max(o.fileCount, 0))));
    const bool s = o.subtract == 'Y', inv = o.invert == 'Y', a = o.average == 'Y',
               r = o.reduce == 'Y';
    std::string_view combined = textOf(o.combinedSuffix), subtracted = textOf(o.subtractedSuffix),
                     averaged = textOf(o.averagedSuffix), reduced = textOf(o.reducedSuffix);

    if (files.size() == 1) {
        if (s && !r) {
            return m.subtractBaseline(files[0], o.baselineSweep, inv, owner, subtracted);
        } else if (r && !s) {
            return m.reduceToOneChannel(files, owner, reduced);
        } else if (r && s) {
            showError("Conflicting combine methods. Can't both subtract and remove.");
            return kMethodRefused;
        } else {
            return m.concatenateFiles(files, owner, combined);
        }
    } else if (files.size() == 2) {
        if (s + a + r > 1) {
            showError("Conflicting combine methods. More than 1 method checked.");
            return kMethodRefused;
        } else if (s) {
            return m.subtractFiles(files[0], files[1], inv, owner, subtracted);
        } else if (a) {
            return m.averageFiles(files, owner, averaged);
        } else if (r) {
            return m.reduceToOneChannel(files, owner, reduced);
        } else {
            return m.concatenateFiles(files, owner, combined);
        }
    } else if (files.size() > 2) {
        if (a && !r) {
            return m.averageFiles(files, owner, averaged);
        } else if (r && !a) {
            return m.reduceToOneChannel(files, owner, reduced);
        } else if (r && a) {
            showError("Conflicting combine methods. Can't both average and remove.");
            return kMethodRefused;
        } else {
            return m.concatenateFiles(files, owner, combined);
        }
    }
    return 0;  // no file selected
}

int runCombineMethod(CombineState& state, WindowHandle owner) {
    return runCombineWith(state, owner, builtInMethods());
}

int runCombine(CombineState& state, WindowHandle owner) {
    runCombineMethod(state, owner);
    return 0;
}
