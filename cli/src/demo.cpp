#include "demo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>

#include "abf/abf.h"
#include "abf/writer.h"
#include "cli/batch.h"
#include "platform/file_system.h"
#include "platform/paths.h"
#include "say.h"
#include "usage_error.h"

namespace {

// Episodic protocol: 10 sweeps of 100 ms every 5 s, a stimulus at 20 ms.
constexpr int kSweeps = 10;
constexpr int kSamplesPerChannel = 2000;
constexpr double kChannelIntervalUs = 50;
constexpr double kSweepPeriodMs = 5000;
constexpr double kStimulusMs = 20;
constexpr float kSynchTimeUnitUs = 10;

// The converter: 10 V over 32768 counts.
constexpr float kAdcRange = 10.0f;
constexpr std::int32_t kAdcResolution = 32768;

// A channel's signal chain as an amplifier and digitiser would record it: volts per unit at the
// instrument, the signal conditioner's gain, and a gain the amplifier telegraphs (0: none).
struct Chain {
    float instrumentScale;  // V per unit
    float signalGain;
    float telegraphGain;
    double countsPerUnit() const {
        const double gain = telegraphGain > 0 ? telegraphGain : 1;
        return instrumentScale * signalGain * gain * kAdcResolution / kAdcRange;
    }
};

// 0.5 mV/pA (about 0.61 pA per count); the same headstage with a telegraphed gain of 5; the
// membrane potential at 10 mV/mV through a gain of 10.
constexpr Chain kCurrentChain{0.0005f, 1.0f, 0.0f};
constexpr Chain kTelegraphedCurrentChain{0.0005f, 1.0f, 5.0f};
constexpr Chain kVoltageChain{0.01f, 10.0f, 0.0f};

constexpr std::uint64_t kSeed = 20240305;

struct Cell {
    const char* name;
    std::int32_t startTime;  // seconds since midnight
    double amplitude;        // pA, peak of the first evoked current
    double holding;          // pA
    bool withVoltage;        // a second channel with the membrane potential
    const char* comment;
    const char* tag;  // placed at the start of sweep 6, or none
};

constexpr std::int32_t kDate = 20240305;
// cell2 starts 90 s after cell1, so concatenating them shifts its sweeps by 90 s.
constexpr Cell kCells[] = {
    {"cell1.abf", 10 * 3600 + 15 * 60, 180, -12, false, "demo: evoked currents, cell 1",
     "drug applied"},
    {"cell2.abf", 10 * 3600 + 16 * 60 + 30, 120, -18, false, "demo: evoked currents, cell 2",
     nullptr},
    {"pair.abf", 11 * 3600 + 2 * 60 + 10, 150, -15, true, "demo: current and potential", nullptr},
};

// Reproducible everywhere: the engine's output is fixed by the standard, and the normal
// deviates are made here rather than by a library distribution.
class Noise {
  public:
    explicit Noise(std::uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    double gauss() {
        double u = 1 - uniform(), v = uniform();
        return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * v);
    }

  private:
    std::mt19937_64 engine_;
};

std::int16_t counts(double value, const Chain& chain) {
    double c = std::round(value * chain.countsPerUnit());
    return static_cast<std::int16_t>(std::clamp(c, -32768.0, 32767.0));
}

// A synaptic current: fast rise, slower decay, scaled to a peak of 1.
double synapticShape(double t) {
    constexpr double rise = 0.7, decay = 6.0;
    if (t <= 0) return 0;
    const double peakTime = rise * decay / (decay - rise) * std::log(decay / rise);
    const double peak = std::exp(-peakTime / decay) - std::exp(-peakTime / rise);
    return (std::exp(-t / decay) - std::exp(-t / rise)) / peak;
}

const Chain& currentChain(const Cell& cell) {
    return cell.withVoltage ? kTelegraphedCurrentChain : kCurrentChain;
}

// One sweep of a cell, channels interleaved: current, then potential when recorded.
std::vector<std::int16_t> makeSweep(const Cell& cell, int sweep, Noise& noise) {
    const int channels = cell.withVoltage ? 2 : 1;
    std::vector<std::int16_t> samples(static_cast<size_t>(kSamplesPerChannel) * channels);
    // Slow run-down and trial-to-trial variation of the evoked current.
    const double amplitude = cell.amplitude * (1 - 0.03 * sweep) * (1 + 0.12 * noise.gauss());
    const double latency = 1.5 + 0.2 * noise.gauss();
    double filtered = 0;  // the recording's noise after the amplifier's low-pass filter
    for (int i = 0; i < kSamplesPerChannel; ++i) {
        const double t = i * kChannelIntervalUs / 1000;  // ms
        filtered = 0.6 * filtered + 0.8 * 2.5 * noise.gauss();
        double current =
            cell.holding + filtered - amplitude * synapticShape(t - kStimulusMs - latency);
        const int stimulus = static_cast<int>(kStimulusMs * 1000 / kChannelIntervalUs);
        if (i == stimulus) current += 350;
        if (i == stimulus + 1) current -= 220;
        if (i == stimulus + 2) current += 60;
        double potential = -70;
        if (cell.withVoltage) {
            // A -5 mV test pulse from 5 to 15 ms: charging transients and the leak current it
            // draws.
            if (t >= 5 && t < 15) {
                potential -= 5 * (1 - std::exp(-(t - 5) / 0.2));
                current += -25 - 400 * std::exp(-(t - 5) / 0.3);
            } else if (t >= 15) {
                potential -= 5 * std::exp(-(t - 15) / 0.2);
                current += 400 * std::exp(-(t - 15) / 0.3);
            }
            potential += 0.15 * noise.gauss();
        }
        samples[static_cast<size_t>(i) * channels] = counts(current, currentChain(cell));
        if (cell.withVoltage)
            samples[static_cast<size_t>(i) * channels + 1] = counts(potential, kVoltageChain);
    }
    return samples;
}

void setText(char* field, std::size_t width, const std::string& text) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(width, text.size()));
}

void setChain(AbfHeader& h, int channel, const Chain& chain) {
    h.instrumentScaleFactor[channel] = chain.instrumentScale;
    h.signalGain[channel] = chain.signalGain;
    h.programmableGain[channel] = 1.0f;
    h.instrumentOffset[channel] = 0.0f;
    h.signalOffset[channel] = 0.0f;
    h.telegraphEnable[channel] = chain.telegraphGain > 0 ? 1 : 0;
    h.telegraphExtraGain[channel] = chain.telegraphGain > 0 ? chain.telegraphGain : 1.0f;
    h.telegraphInstrument[channel] = chain.telegraphGain > 0 ? 1 : 0;
}

void describe(AbfHeader& h, const Cell& cell) {
    abfInitHeader(&h);
    const int channels = cell.withVoltage ? 2 : 1;
    h.operationMode = ModeEpisodic;
    h.channelCount = static_cast<std::int16_t>(channels);
    h.sampleInterval = static_cast<float>(kChannelIntervalUs / channels);
    h.samplesPerSweep = kSamplesPerChannel * channels;
    h.sweepsPerRun = kSweeps;
    h.sweepStartToStart = static_cast<float>(kSweepPeriodMs / 1000);
    h.synchTimeUnit = kSynchTimeUnitUs;
    h.startDate = kDate;
    h.startTime = cell.startTime;
    h.dataFormat = 0;
    h.adcRange = kAdcRange;
    h.adcResolution = kAdcResolution;
    setText(h.creatorInfo, sizeof h.creatorInfo, "sweepmix demo");
    setText(h.fileComment, sizeof h.fileComment, cell.comment);
    h.samplingSequence[0] = 0;
    setText(h.channelNames[0], sizeof h.channelNames[0], "Im");
    setText(h.channelUnits[0], sizeof h.channelUnits[0], "pA");
    setChain(h, 0, currentChain(cell));
    if (cell.withVoltage) {
        h.samplingSequence[1] = 1;
        setText(h.channelNames[1], sizeof h.channelNames[1], "Vm");
        setText(h.channelUnits[1], sizeof h.channelUnits[1], "mV");
        setChain(h, 1, kVoltageChain);
    }
}

bool writeCell(const std::string& path, const Cell& cell, Noise& noise, AbfErrorCode* error) {
    auto header = std::make_unique<AbfHeader>();
    describe(*header, cell);
    AbfWriter file(path, *header);
    if (!file.isOpen()) {
        if (error) *error = file.error();
        return false;
    }
    std::uint32_t tagStart = 0;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        std::vector<std::int16_t> samples = makeSweep(cell, sweep, noise);
        auto start =
            static_cast<std::uint32_t>(abfTimeToSynchUnits(&file.header(), sweep * kSweepPeriodMs));
        if (sweep == 5) tagStart = start;
        if (!abfAppendSweep(file.number(), &file.header(), 0, samples.data(), start,
                            static_cast<std::uint32_t>(samples.size()), error)) {
            return false;
        }
    }
    if (cell.tag) {
        AbfTag tag{};
        tag.tagTime = static_cast<std::int32_t>(tagStart);
        setText(tag.tagComment, sizeof tag.tagComment, cell.tag);
        tag.tagKind = 1;
        if (!abfAddTag(file.number(), &file.header(), &tag, error)) return false;
    }
    return file.commitHeader(error) && file.finish(error);
}

}  // namespace

std::vector<std::string> demoFileNames() {
    std::vector<std::string> names;
    for (const Cell& cell : kCells) names.push_back(cell.name);
    return names;
}

int runDemoCommand(const std::string& directory, bool force) {
    if (directory.empty()) throw UsageError("empty directory name");
    if (!makeDirectories(directory)) {
        std::fprintf(stderr, "sweepmix-batch: cannot make the directory %s\n", directory.c_str());
        return ExitFileError;
    }
    if (!force) {
        bool clash = false;
        for (const Cell& cell : kCells) {
            std::string path = joinPath(directory, cell.name);
            if (nameTaken(path)) {
                std::fprintf(
                    stderr,
                    "sweepmix-batch: %s exists and was left alone; give --force to overwrite it\n",
                    path.c_str());
                clash = true;
            }
        }
        if (clash) return ExitOutputExists;
    }
    Noise noise(kSeed);
    for (const Cell& cell : kCells) {
        std::string path = joinPath(directory, cell.name);
        AbfErrorCode error = 0;
        if (!writeCell(path, cell, noise, &error)) {
            sayAbout(path, libraryText(error, path));
            return ExitFileError;
        }
        std::printf("%s\n", path.c_str());
    }
    std::fflush(stdout);
    return ExitOk;
}
