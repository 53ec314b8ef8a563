#pragma once
// Builds ABF 1.x files byte by byte at the documented offsets, without the
// library's writer, so that reader and writer check each other.
//
// File layout produced by AbfFixture::build():
//   header      2048 bytes (older layout) or 6144 bytes (extended layout)
//   data        at dataSectionBlock * 512: optional skipped samples, then the
//               samples, int16 or float32, multiplexed as given
//   synch       padded to a 512-byte block: int32 start, int32 length per entry
//   tags        padded to a 512-byte block: 64-byte records
// Raw patches are applied last, so a test can corrupt any field.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/byte_image.h"

namespace testsupport {

inline constexpr std::size_t kFixtureBlock = 512;
inline constexpr std::size_t kOldHeaderBytes = 2048;
inline constexpr std::size_t kExtendedHeaderBytes = 6144;
inline constexpr std::size_t kSynchPairBytes = 8;
inline constexpr std::size_t kTagRecordBytes = 64;

// Header field offsets, for setters and for tests that patch single fields.
namespace field {
inline constexpr std::size_t kSignature = 0;
inline constexpr std::size_t kFileVersion = 4;
inline constexpr std::size_t kOperationMode = 8;
inline constexpr std::size_t kAcquiredSamples = 10;
inline constexpr std::size_t kSkippedSamples = 14;
inline constexpr std::size_t kSweepTotal = 16;
inline constexpr std::size_t kStartDate = 20;
inline constexpr std::size_t kStartTime = 24;
inline constexpr std::size_t kHeaderVersion = 32;
inline constexpr std::size_t kFileType = 36;
inline constexpr std::size_t kLegacyFloats = 38;
inline constexpr std::size_t kDataSectionBlock = 40;
inline constexpr std::size_t kTagSectionBlock = 44;
inline constexpr std::size_t kTagTotal = 48;
inline constexpr std::size_t kSynchArrayBlock = 92;
inline constexpr std::size_t kSynchArrayTotal = 96;
inline constexpr std::size_t kDataFormat = 100;
inline constexpr std::size_t kChannelCount = 120;
inline constexpr std::size_t kSampleInterval = 122;
inline constexpr std::size_t kSecondSampleInterval = 126;
inline constexpr std::size_t kSynchTimeUnit = 130;
inline constexpr std::size_t kSamplesPerSweep = 138;
inline constexpr std::size_t kSweepsPerRun = 146;
inline constexpr std::size_t kSweepStartToStart = 178;
inline constexpr std::size_t kClockChange = 194;
inline constexpr std::size_t kAdcRange = 244;
inline constexpr std::size_t kDacRange = 248;
inline constexpr std::size_t kAdcResolution = 252;
inline constexpr std::size_t kDacResolution = 256;
inline constexpr std::size_t kOldComment = 310;        // char[56]
inline constexpr std::size_t kChannelToLogical = 378;  // i16[16]
inline constexpr std::size_t kSamplingSequence = 410;  // i16[16]
inline constexpr std::size_t kChannelNames = 442;      // char[16][10]
inline constexpr std::size_t kChannelUnits = 602;      // char[16][8]
inline constexpr std::size_t kProgrammableGain = 730;  // f32[16]
inline constexpr std::size_t kInstrumentScale = 922;   // f32[16]
inline constexpr std::size_t kInstrumentOffset = 986;  // f32[16]
inline constexpr std::size_t kSignalGain = 1050;       // f32[16]
inline constexpr std::size_t kSignalOffset = 1114;     // f32[16]
inline constexpr std::size_t kAutosampleEnable = 262;
inline constexpr std::size_t kAutosampleChannel = 264;
inline constexpr std::size_t kAutosampleExtraGain = 268;
inline constexpr std::size_t kTelegraphEnable = 4512;     // i16[16], extended layout only
inline constexpr std::size_t kTelegraphExtraGain = 4576;  // f32[16], extended layout only
inline constexpr std::size_t kActiveOutput = 1440;
inline constexpr std::size_t kHeaderSize = 2034;
inline constexpr std::size_t kFileComment = 5154;  // char[128], extended layout only
}  // namespace field

enum class HeaderLayout { Extended, Old };

struct SynchPair {
    std::int32_t start = 0;
    std::int32_t length = 0;
};

struct FixtureTag {
    std::int32_t time = 0;
    std::string comment;  // blank padded to 56 characters
    std::int16_t kind = 1;
    std::int16_t voiceNumber = 0;
};

// Value of sample i (0-based, all channels counted) when the builder makes
// the data itself: distinct from 0 for i below 65535, so zero fill shows.
std::int16_t rampSample(std::size_t i);
float rampFloatSample(std::size_t i);

class AbfFixture {
  public:
    // Defaults: extended layout, version 1.65, episodic stimulation (mode 5),
    // one channel, int16 data, 100 us interval, 512 samples per sweep, 1 sweep.
    AbfFixture() = default;

    AbfFixture& layout(HeaderLayout value);
    AbfFixture& fileVersion(float value);
    AbfFixture& headerVersion(float value);
    AbfFixture& mode(std::int16_t operationMode);
    AbfFixture& channels(int count);  // sampling sequence 0, 1, ..., count - 1
    AbfFixture& samplingSequence(std::vector<std::int16_t> physicalChannels);
    AbfFixture& sampleInterval(float microseconds);
    AbfFixture& secondSampleInterval(float microseconds);
    AbfFixture& synchTimeUnit(float microseconds);
    AbfFixture& samplesPerSweep(std::int32_t samples);
    AbfFixture& sweeps(std::int32_t sweepTotal);
    AbfFixture& sweepStartToStart(float seconds);
    AbfFixture& floatData(bool useFloat32 = true);
    AbfFixture& date(std::int32_t yyyymmdd);
    AbfFixture& startTime(std::int32_t value);
    AbfFixture& comment(std::string text);
    AbfFixture& channelName(int physical, std::string text);
    AbfFixture& channelUnit(int physical, std::string text);
    // The converter and a channel's gain chain. Without these the converter is 10.24 V over
    // 32768 counts and every gain and offset is 0 (a chain without a scale).
    AbfFixture& adc(float rangeVolts, std::int32_t resolution);
    AbfFixture& gainChain(int physical, float instrumentScale, float signalGain = 1.0f,
                          float programmableGain = 1.0f, float instrumentOffset = 0.0f,
                          float signalOffset = 0.0f);
    // The amplifier's telegraphed gain for one channel: the per-channel arrays of the extended
    // layout, or the single-channel fields of the older one.
    AbfFixture& telegraph(int physical, std::int16_t enable, float extraGain);

    // Data section. Without explicit samples the builder writes rampSample(i)
    // (or rampFloatSample) for sampleCount samples; the default count is the
    // sum of the synch lengths when synch entries are given, else sweeps x
    // samplesPerSweep. acquiredSamples is the count written.
    AbfFixture& sampleCount(std::size_t samples);
    AbfFixture& samples(std::vector<std::int16_t> values);
    AbfFixture& floatSamples(std::vector<float> values);
    // Continuous files: samples written ahead of the data (value -1).
    AbfFixture& skippedSamples(std::int16_t count);

    AbfFixture& synch(std::vector<SynchPair> entries);
    AbfFixture& tags(std::vector<FixtureTag> records);

    // Section placement; by default each section follows the previous one on
    // the next block boundary.
    AbfFixture& dataBlock(std::int32_t block);
    AbfFixture& synchBlock(std::int32_t block);
    AbfFixture& tagBlock(std::int32_t block);

    // Raw patches, applied after everything else in the order given.
    AbfFixture& patchI16(std::size_t offset, std::int16_t value);
    AbfFixture& patchI32(std::size_t offset, std::int32_t value);
    AbfFixture& patchF32(std::size_t offset, float value);
    AbfFixture& patchBytes(std::size_t offset, std::vector<std::uint8_t> bytes);

    ByteImage build() const;
    // Builds and writes the file; throws std::runtime_error on failure.
    void writeTo(const std::string& path) const;

    std::int32_t channelCount() const { return static_cast<std::int32_t>(sequence_.size()); }

  private:
    std::size_t generatedCount() const;

    HeaderLayout layout_ = HeaderLayout::Extended;
    std::optional<float> fileVersion_;
    std::optional<float> headerVersion_;
    std::int16_t mode_ = 5;
    std::vector<std::int16_t> sequence_{0};
    float sampleInterval_ = 100.0f;
    float secondSampleInterval_ = 0.0f;
    float synchTimeUnit_ = 0.0f;
    std::int32_t samplesPerSweep_ = 512;
    std::optional<std::int32_t> sweeps_;
    float sweepStartToStart_ = 0.0f;
    bool float_ = false;
    std::int32_t date_ = 20240115;
    std::int32_t startTime_ = 3600;
    std::string comment_;
    std::vector<std::string> names_ = std::vector<std::string>(16);
    std::vector<std::string> units_ = std::vector<std::string>(16, "pA");
    float adcRange_ = 10.24f;
    std::int32_t adcResolution_ = 32768;
    struct Chain {
        int channel;
        float values[5];
    };
    std::vector<Chain> chains_;
    struct Telegraph {
        int channel;
        std::int16_t enable;
        float extraGain;
    };
    std::vector<Telegraph> telegraphs_;
    std::optional<std::size_t> sampleCount_;
    std::optional<std::vector<std::int16_t>> int16Samples_;
    std::optional<std::vector<float>> floatSamples_;
    std::int16_t skipped_ = 0;
    std::vector<SynchPair> synch_;
    std::vector<FixtureTag> tags_;
    std::optional<std::int32_t> dataBlock_;
    std::optional<std::int32_t> synchBlock_;
    std::optional<std::int32_t> tagBlock_;
    std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> patches_;
};

}  // namespace testsupport
