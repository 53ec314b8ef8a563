// Drawing one band of a 1 GiB recording into a picture, as the main window and `plot` do: many
// ordinary sweeps (the drawing is cut to the first 50), and few sweeps of millions of samples.
// Either way the time is bounded by the sweeps drawn, not by the size of the file.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <string>

#include "big_file.h"
#include "view_qt/band_painter.h"

namespace {

struct Recording {
    const char* name;
    BigFileShape shape;
};

// Both hold at least 1 GiB of int16 samples.
const Recording kRecordings[] = {
    {"many-sweeps", {.sweeps = 10738, .samplesPerSweep = 50000, .channels = 2}},
    {"long-sweeps", {.sweeps = 128, .samplesPerSweep = 4 << 20, .channels = 1}},
};

void BM_DrawBandOf1GiB(benchmark::State& state) {
    const Recording& recording = kRecordings[state.range(0)];
    const std::string path = benchDirectory() + "/sweepmix-bench-view-" + recording.name + ".abf";
    makeBigFile(path, recording.shape);
    state.SetLabel(recording.name);

    TraceBand band;
    band.path = path;
    QImage image(1000, 400, QImage::Format_RGB32);
    BandResult result;
    for (auto _ : state) {
        QPainter painter(&image);
        result = drawBand(painter, image.rect(), band);
    }
    if (result.error != BandErrorNone) state.SkipWithError(result.errorText.c_str());
    state.counters["sweeps_drawn"] = result.sweepsDrawn;
    state.counters["samples_drawn_M"] = double(result.sweepsDrawn) *
                                        recording.shape.samplesPerSweep / recording.shape.channels /
                                        1e6;
    state.counters["file_GiB"] = double(recording.shape.dataBytes()) / double(1 << 30);
    state.counters["peak_MiB"] = peakResidentMiB();
}
BENCHMARK(BM_DrawBandOf1GiB)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Text needs a QGuiApplication; no display is needed.
    char name[] = "view_bench", option[] = "-platform", platform[] = "offscreen";
    char* qtArgv[] = {name, option, platform, nullptr};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
