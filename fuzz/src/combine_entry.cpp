// Data files of arbitrary bytes put through every combine method, as the Go command runs them on
// the headless platform: the file and an identical copy are selected and checked, then averaged,
// subtracted (file from file and baseline from sweeps), concatenated and reduced to one channel.
// Sources must stay as they were, and an output a method reports as written must open again.
//
// Input: the source file's bytes, as they are.

#include <cstdio>
#include <string>
#include <vector>

#include "abf/abf.h"
#include "abf/memory_files.h"
#include "abf/reader.h"
#include "appmodel/combine_state.h"
#include "appmodel/platform_host.h"
#include "appmodel/selection.h"
#include "check.h"
#include "combine/methods.h"
#include "fuzz/targets.h"
#include "platform/headless.h"
#include "testsupport/abf_fixture.h"

namespace {

// A header may claim billions of sweeps over a few bytes of data; the lists for them are built
// in full, which is slow and large (reported), so such inputs are left out here.
constexpr std::int32_t kMaxSweeps = 4096;
constexpr std::int32_t kMaxSamplesPerSweep = 1 << 20;

// Each source with every sweep, as a plan gives a list of "1..".
std::vector<PlannedSource> everySweepOf(std::span<const SelectedFile> files) {
    std::vector<PlannedSource> sources;
    for (const SourceFile& file : files) {
        PlannedSource& source = sources.emplace_back();
        source.file = file;
        for (std::int32_t sweep = 1; sweep <= file.sweepTotal; ++sweep)
            source.sweeps.push_back(static_cast<std::uint32_t>(sweep));
    }
    return sources;
}

// Every output of a run reported as written opens again with its sweeps.
void checkOutputs(const MemoryFiles& files, const std::vector<std::string>& outputs) {
    for (const std::string& path : outputs) {
        if (!files.exists(path)) continue;
        FUZZ_CHECK(AbfReader(path).isOpen());
    }
}

void removeAll(MemoryFiles& files, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) files.remove(path);
}

// A small valid file, quick to open: the check that every file number is free again opens it
// as often as there are numbers.
const std::vector<std::uint8_t>& probeFile() {
    static const std::vector<std::uint8_t> bytes =
        testsupport::AbfFixture().samplesPerSweep(16).sweeps(1).build().data();
    return bytes;
}

}  // namespace

void fuzzCombine(const std::uint8_t* data, std::size_t size) {
    HeadlessPlatform ui;
    ui.setFailureHandler([](const std::string&) {});  // unscripted questions get no answer
    PlatformScope scope(ui);
    MemoryFiles files;
    const std::vector<std::uint8_t> bytes(data, data + size);
    // In a folder, so that outputs are named next to their sources as on the disk.
    const auto file = [](const char* name) { return std::string("data/") + name; };
    const std::string a = file("a.abf");
    const std::string b = file("b.abf");
    files.put(a, bytes);
    files.put(b, bytes);

    CombineState state;
    state.sourcePaths = {a, b};
    if (checkSelection(state).status != 1) return;
    for (const SourceFile& source : state.sources) {
        if (source.sweepTotal > kMaxSweeps || source.samplesPerSweep > kMaxSamplesPerSweep) return;
    }
    const std::vector<PlannedSource> sources = everySweepOf(state.sources);

    struct Run {
        std::vector<std::string> outputs;
        int (*method)(const std::vector<PlannedSource>&);
    };
    const Run runs[] = {
        {{file("a-averaged.abf")},
         [](const std::vector<PlannedSource>& s) {
             return averageFiles(s, PlatformRun().get(), "-averaged");
         }},
        {{file("a-subtracted.abf")},
         [](const std::vector<PlannedSource>& s) {
             return subtractFiles(s[0], s[1], false, PlatformRun().get(), "-subtracted");
         }},
        {{file("a-subtracted.abf")},
         [](const std::vector<PlannedSource>& s) {
             return subtractBaseline(s[0], 1, true, PlatformRun().get(), "-subtracted");
         }},
        {{file("a-combined.abf")},
         [](const std::vector<PlannedSource>& s) {
             return concatenateFiles(s, PlatformRun().get(), "-combined");
         }},
        {{file("a-reduced.abf"), file("b-reduced.abf")},
         [](const std::vector<PlannedSource>& s) {
             return reduceToOneChannel(s, PlatformRun().get(), "-reduced");
         }},
    };
    for (const Run& run : runs) {
        removeAll(files, run.outputs);
        int result = run.method(sources);
        FUZZ_CHECK(result == 1 || result == 0 || result == -1);
        if (result == 1) checkOutputs(files, run.outputs);
        removeAll(files, run.outputs);
    }

    // Sources as they were, nothing else left behind (no partial output, no store), nothing open.
    FUZZ_CHECK(files.bytes(a) == bytes);
    FUZZ_CHECK(files.bytes(b) == bytes);
    FUZZ_CHECK(files.names() == (std::vector<std::string>{a, b}));
    FUZZ_CHECK(files.openHandles() == 0);
    // Every file number a method took is free again.
    const std::string probe = file("probe.abf");
    files.put(probe, probeFile());
    std::vector<int> numbers(kMaxOpenFiles, -1);
    for (int& number : numbers) {
        AbfHeader header{};
        FUZZ_CHECK(
            abfOpenForReading(probe.c_str(), &number, HeaderOnlyRead, &header, nullptr, nullptr));
    }
    for (int number : numbers) abfCloseFile(number);
}
