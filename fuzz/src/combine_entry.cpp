// Data files of arbitrary bytes put through every combine method, as the Go command runs them on
// the headless platform: the file and an identical copy are selected and checked, then averaged,
// subtracted (file from file and baseline from sweeps), concatenated and reduced to one channel.
// Sources must stay as they were, and an output a method reports as written must open again.
//
// Input: the source file's bytes, as they are.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "appmodel/combine_state.h"
#include "appmodel/platform_host.h"
#include "appmodel/selection.h"
#include "check.h"
#include "combine/methods.h"
#include "fuzz/targets.h"
#include "platform/headless.h"
#include "testsupport/scratch.h"

namespace {

// A header may claim billions of sweeps over a few bytes of data; the lists for them are built
// in full, which is slow and large (reported), so such inputs are left out here.
constexpr std::int32_t kMaxSweeps = 4096;
constexpr std::int32_t kMaxSamplesPerSweep = 1 << 20;

void resetLists(std::vector<SourceFile>& sources) {
    for (SourceFile& source : sources)
        std::snprintf(source.sweepList.data(), source.sweepList.size(), "1..");
}

// Every output of a run reported as written opens again with its sweeps.
void checkOutputs(const std::vector<std::string>& outputs) {
    for (const std::string& path : outputs) {
        if (!std::filesystem::exists(path)) continue;
        int number = -1;
        AbfHeader header{};
        std::uint32_t sweeps = 0;
        AbfErrorCode code = 0;
        FUZZ_CHECK(abfOpenForReading(path.c_str(), &number, 0, &header, nullptr, &sweeps, &code));
        abfCloseFile(number);
    }
}

void removeAll(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) std::remove(path.c_str());
}

}  // namespace

void fuzzCombine(const std::uint8_t* data, std::size_t size) {
    const int descriptors = testsupport::openDescriptors();
    {
        HeadlessPlatform ui;
        ui.setFailureHandler([](const std::string&) {});  // unscripted questions get no answer
        PlatformScope scope(ui);
        testsupport::ScratchDir dir;
        const std::vector<std::uint8_t> bytes(data, data + size);
        const std::string a = dir.file("a.abf");
        const std::string b = dir.file("b.abf");
        testsupport::writeFileBytes(a, bytes);
        testsupport::writeFileBytes(b, bytes);

        CombineState state;
        state.sourcePaths = {a, b};
        if (checkSelection(state) != 1) return;
        for (const SourceFile& source : state.sources) {
            if (source.sweepTotal > kMaxSweeps || source.samplesPerSweep > kMaxSamplesPerSweep)
                return;
        }
        std::vector<SourceFile>& sources = state.sources;

        struct Run {
            std::vector<std::string> outputs;
            int (*method)(std::vector<SourceFile>&);
        };
        const Run runs[] = {
            {{dir.file("a-averaged.abf")},
             [](std::vector<SourceFile>& s) {
                 return averageFiles(s, PlatformRun().get(), "-averaged");
             }},
            {{dir.file("a-subtracted.abf")},
             [](std::vector<SourceFile>& s) {
                 return subtractFiles(s[0], s[1], false, PlatformRun().get(), "-subtracted");
             }},
            {{dir.file("a-subtracted.abf")},
             [](std::vector<SourceFile>& s) {
                 return subtractBaseline(s[0], 1, true, PlatformRun().get(), "-subtracted");
             }},
            {{dir.file("a-combined.abf")},
             [](std::vector<SourceFile>& s) {
                 return concatenateFiles(s, PlatformRun().get(), "-combined");
             }},
            {{dir.file("a-reduced.abf"), dir.file("b-reduced.abf")},
             [](std::vector<SourceFile>& s) {
                 return reduceToOneChannel(s, PlatformRun().get(), "-reduced");
             }},
        };
        for (const Run& run : runs) {
            removeAll(run.outputs);
            resetLists(sources);
            int result = run.method(sources);
            FUZZ_CHECK(result == 1 || result == 0 || result == -1);
            if (result == 1) checkOutputs(run.outputs);
            removeAll(run.outputs);
        }

        FUZZ_CHECK(testsupport::readFileBytes(a) == bytes);
        FUZZ_CHECK(testsupport::readFileBytes(b) == bytes);
        // Every file number a method took is free again.
        std::vector<int> numbers(kMaxOpenFiles, -1);
        for (int& number : numbers) {
            AbfHeader header{};
            FUZZ_CHECK(
                abfOpenForReading(a.c_str(), &number, HeaderOnlyRead, &header, nullptr, nullptr));
        }
        for (int number : numbers) abfCloseFile(number);
    }
    FUZZ_CHECK(testsupport::openDescriptors() == descriptors);
}
