/*
 * Builds ABF files in memory so that tests control what a reader meets. The setters record values
 * and return the fixture for chaining; nothing is laid out until build(), which takes the sample
 * total from generatedCount(), writes header, data, synch and tag sections in that order and
 * applies the raw patches last. Setters that share state, such as channels() and
 * samplingSequence(), or samples(), floatSamples() and floatData(), take effect in call order.
 * build() leaves the fixture unchanged, so it can be altered and built again.
 */
#include "testsupport/abf_fixture.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "testsupport/scratch.h"

namespace testsupport {

namespace {

constexpr int kMaxChannels = 16;

std::vector<std::uint8_t> leBytes(const void* value, std::size_t count) {
    ByteImage image;
    image.putBytes(0, value, count);
    return image.data();
}

// Blocks count from the start of the file, header included, so block 0 is the header itself.
std::size_t blockOffset(std::int32_t block) {
    return static_cast<std::size_t>(block) * kFixtureBlock;
}

}  // namespace

// Starts at 1 and wraps modulo 65536: index 32766 gives 32767, index 32767 gives -32768, and index
// 65535 gives 0.
std::int16_t rampSample(std::size_t i) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(i + 1));
}

// Exact up to 16777216 (2^24); beyond that a float cannot hold every integer, so neighbouring
// samples can be equal.
float rampFloatSample(std::size_t i) { return static_cast<float>(i) + 1.0f; }

AbfFixture& AbfFixture::layout(HeaderLayout value) {
    layout_ = value;
    return *this;
}
AbfFixture& AbfFixture::fileVersion(float value) {
    fileVersion_ = value;
    return *this;
}
AbfFixture& AbfFixture::headerVersion(float value) {
    headerVersion_ = value;
    return *this;
}
AbfFixture& AbfFixture::mode(std::int16_t operationMode) {
    mode_ = operationMode;
    return *this;
}

// Replaces the sampling sequence with 0, 1, 2 and so on; a count of zero or less leaves it empty.
AbfFixture& AbfFixture::channels(int count) {
    sequence_.clear();
    for (int i = 0; i < count; ++i) sequence_.push_back(static_cast<std::int16_t>(i));
    return *this;
}

// The channel count in the header is the length of this list, but build() writes just its first
// kMaxChannels entries.
AbfFixture& AbfFixture::samplingSequence(std::vector<std::int16_t> physicalChannels) {
    sequence_ = std::move(physicalChannels);
    return *this;
}

AbfFixture& AbfFixture::sampleInterval(float microseconds) {
    sampleInterval_ = microseconds;
    return *this;
}
AbfFixture& AbfFixture::secondSampleInterval(float microseconds) {
    secondSampleInterval_ = microseconds;
    return *this;
}
AbfFixture& AbfFixture::synchTimeUnit(float microseconds) {
    synchTimeUnit_ = microseconds;
    return *this;
}
AbfFixture& AbfFixture::samplesPerSweep(std::int32_t samples) {
    samplesPerSweep_ = samples;
    return *this;
}
AbfFixture& AbfFixture::sweeps(std::int32_t sweepTotal) {
    sweeps_ = sweepTotal;
    return *this;
}
AbfFixture& AbfFixture::sweepStartToStart(float seconds) {
    sweepStartToStart_ = seconds;
    return *this;
}
// Called after samples() with true, this keeps the number of samples given there but makes build()
// write the float ramp instead of their values.
AbfFixture& AbfFixture::floatData(bool useFloat32) {
    float_ = useFloat32;
    return *this;
}
AbfFixture& AbfFixture::date(std::int32_t yyyymmdd) {
    date_ = yyyymmdd;
    return *this;
}
AbfFixture& AbfFixture::startTime(std::int32_t value) {
    startTime_ = value;
    return *this;
}
AbfFixture& AbfFixture::comment(std::string text) {
    comment_ = std::move(text);
    return *this;
}

// at() throws for a channel outside the table, a negative one included, since it turns into a huge
// index.
AbfFixture& AbfFixture::channelName(int physical, std::string text) {
    names_.at(static_cast<std::size_t>(physical)) = std::move(text);
    return *this;
}

AbfFixture& AbfFixture::channelUnit(int physical, std::string text) {
    units_.at(static_cast<std::size_t>(physical)) = std::move(text);
    return *this;
}

AbfFixture& AbfFixture::adc(float rangeVolts, std::int32_t resolution) {
    adcRange_ = rangeVolts;
    adcResolution_ = resolution;
    return *this;
}

// Chains are written in call order, so a later one for the same channel wins. The five values must
// stay in the order of the offsets array in build().
AbfFixture& AbfFixture::gainChain(int physical, float instrumentScale, float signalGain,
                                  float programmableGain, float instrumentOffset,
                                  float signalOffset) {
    chains_.push_back(
        {physical,
         {instrumentScale, signalGain, programmableGain, instrumentOffset, signalOffset}});
    return *this;
}

AbfFixture& AbfFixture::telegraph(int physical, std::int16_t enable, float extraGain) {
    telegraphs_.push_back({physical, enable, extraGain});
    return *this;
}

AbfFixture& AbfFixture::sampleCount(std::size_t samples) {
    sampleCount_ = samples;
    return *this;
}

// Drops the float samples and resets the format, so that one explicit list at most is set and it
// matches the sample width.
AbfFixture& AbfFixture::samples(std::vector<std::int16_t> values) {
    int16Samples_ = std::move(values);
    floatSamples_.reset();
    float_ = false;
    return *this;
}

AbfFixture& AbfFixture::floatSamples(std::vector<float> values) {
    floatSamples_ = std::move(values);
    int16Samples_.reset();
    float_ = true;
    return *this;
}

AbfFixture& AbfFixture::skippedSamples(std::int16_t count) {
    skipped_ = count;
    return *this;
}
AbfFixture& AbfFixture::synch(std::vector<SynchPair> entries) {
    synch_ = std::move(entries);
    return *this;
}
AbfFixture& AbfFixture::tags(std::vector<FixtureTag> records) {
    tags_ = std::move(records);
    return *this;
}
// Moves the section as well as its header field. A block inside the header makes the samples
// overwrite header bytes.
AbfFixture& AbfFixture::dataBlock(std::int32_t block) {
    dataBlock_ = block;
    return *this;
}
AbfFixture& AbfFixture::synchBlock(std::int32_t block) {
    synchBlock_ = block;
    return *this;
}
AbfFixture& AbfFixture::tagBlock(std::int32_t block) {
    tagBlock_ = block;
    return *this;
}

// Patches are applied in call order after everything else, so they can replace a field that
// build() computed; one past the end lengthens the file.
AbfFixture& AbfFixture::patchI16(std::size_t offset, std::int16_t value) {
    patches_.emplace_back(offset, leBytes(&value, 2));
    return *this;
}

AbfFixture& AbfFixture::patchI32(std::size_t offset, std::int32_t value) {
    patches_.emplace_back(offset, leBytes(&value, 4));
    return *this;
}

AbfFixture& AbfFixture::patchF32(std::size_t offset, float value) {
    patches_.emplace_back(offset, leBytes(&value, 4));
    return *this;
}

AbfFixture& AbfFixture::patchBytes(std::size_t offset, std::vector<std::uint8_t> bytes) {
    patches_.emplace_back(offset, std::move(bytes));
    return *this;
}

// The first source present decides: explicit samples, then sampleCount(), then the synch lengths,
// then sweeps times samples per sweep. With 3 sweeps of 200 samples and nothing else set, the
// result is 600.
std::size_t AbfFixture::generatedCount() const {
    if (int16Samples_) return int16Samples_->size();
    if (floatSamples_) return floatSamples_->size();
    if (sampleCount_) return *sampleCount_;
    if (!synch_.empty()) {
        std::size_t sum = 0;
        // A negative length counts as zero here, as it would wrap to a huge size, yet build()
        // still writes it unchanged to the synch section. Lengths 100, -5 and 50 give 150.
        for (const SynchPair& entry : synch_)
            sum += entry.length > 0 ? static_cast<std::size_t>(entry.length) : 0;
        return sum;
    }
    std::int32_t sweeps = sweeps_.value_or(1);
    // Tested before the casts below, which would turn a negative value into an enormous count.
    if (sweeps <= 0 || samplesPerSweep_ <= 0) return 0;
    return static_cast<std::size_t>(sweeps) * static_cast<std::size_t>(samplesPerSweep_);
}

ByteImage AbfFixture::build() const {
    const bool extended = layout_ == HeaderLayout::Extended;
    const std::size_t headerBytes = extended ? kExtendedHeaderBytes : kOldHeaderBytes;
    const std::size_t sampleBytes = float_ ? 4 : 2;
    const std::size_t count = generatedCount();

    ByteImage file(headerBytes);
    file.putText(field::kSignature, 4, "ABF ");
    file.putF32(field::kFileVersion, fileVersion_.value_or(extended ? 1.65f : 1.5f));
    file.putF32(field::kHeaderVersion, headerVersion_.value_or(extended ? 1.65f : 1.5f));
    file.putI32(field::kHeaderSize, static_cast<std::int32_t>(headerBytes));
    file.putI16(field::kFileType, 1);
    file.putI16(field::kOperationMode, mode_);
    // Leaves out the skipped samples, which are written ahead of the data and counted in a field
    // of their own.
    file.putI32(field::kAcquiredSamples, static_cast<std::int32_t>(count));
    file.putI16(field::kSkippedSamples, skipped_);
    file.putI32(field::kSweepTotal,
                sweeps_.value_or(synch_.empty() ? 1 : static_cast<std::int32_t>(synch_.size())));
    file.putI32(field::kStartDate, date_);
    file.putI32(field::kStartTime, startTime_);
    file.putI16(field::kDataFormat, float_ ? 1 : 0);
    file.putI16(field::kChannelCount, static_cast<std::int16_t>(sequence_.size()));
    file.putF32(field::kSampleInterval, sampleInterval_);
    file.putF32(field::kSecondSampleInterval, secondSampleInterval_);
    file.putF32(field::kSynchTimeUnit, synchTimeUnit_);
    file.putI32(field::kSamplesPerSweep, samplesPerSweep_);
    // Unlike the sweep total above, this does not fall back on the synch entries: with three
    // entries and no sweeps() call, the total is 3 and this is 1.
    file.putI32(field::kSweepsPerRun, sweeps_.value_or(1));
    file.putF32(field::kSweepStartToStart, sweepStartToStart_);
    file.putF32(field::kAdcRange, adcRange_);
    file.putF32(field::kDacRange, 10.24f);
    file.putI32(field::kAdcResolution, adcResolution_);
    file.putI32(field::kDacResolution, 32768);
    for (int i = 0; i < kMaxChannels; ++i) {
        std::size_t at = static_cast<std::size_t>(i);
        file.putI16(field::kChannelToLogical + 2 * at, static_cast<std::int16_t>(i));
        // Unused slots hold -1 because 0 is a valid physical channel.
        file.putI16(field::kSamplingSequence + 2 * at,
                    at < sequence_.size() ? sequence_[at] : std::int16_t{-1});
        file.putText(field::kChannelNames + 10 * at, 10, names_[at]);
        file.putText(field::kChannelUnits + 8 * at, 8, units_[at]);
    }
    for (const Chain& chain : chains_) {
        // The gain tables are indexed by physical channel, not by position in the sampling
        // sequence, with 4 bytes per entry.
        const std::size_t at = 4 * static_cast<std::size_t>(chain.channel);
        const std::size_t offsets[] = {field::kInstrumentScale, field::kSignalGain,
                                       field::kProgrammableGain, field::kInstrumentOffset,
                                       field::kSignalOffset};
        for (std::size_t k = 0; k < std::size(offsets); ++k)
            file.putF32(offsets[k] + at, chain.values[k]);
    }
    for (const Telegraph& t : telegraphs_) {
        const auto at = static_cast<std::size_t>(t.channel);
        if (extended) {
            file.putI16(field::kTelegraphEnable + 2 * at, t.enable);
            file.putF32(field::kTelegraphExtraGain + 4 * at, t.extraGain);
        } else {
            // The old header has one slot for all channels, so the last telegraph() call wins,
            // whatever its channel.
            file.putI16(field::kAutosampleEnable, t.enable);
            file.putI16(field::kAutosampleChannel, static_cast<std::int16_t>(t.channel));
            file.putF32(field::kAutosampleExtraGain, t.extraGain);
        }
    }
    // The two comment fields are cut separately: a comment of 100 characters keeps 56 here and is
    // whole in the extended field.
    file.putText(field::kOldComment, 56, comment_);
    if (extended) file.putText(field::kFileComment, 128, comment_);

    // Data section.
    const std::int32_t dataBlock =
        dataBlock_.value_or(static_cast<std::int32_t>(headerBytes / kFixtureBlock));
    file.putI32(field::kDataSectionBlock, dataBlock);
    std::size_t at = blockOffset(dataBlock);
    // Reaches the data block even when there are no samples to write, and does not shorten the
    // file when that block lies inside the header.
    file.resize(std::max(file.size(), at));
    // The skipped samples are -1 while the ramp begins at 1, so a reader that fails to pass over
    // them yields a wrong first value. The offset carries on into the data loop.
    for (std::int16_t i = 0; i < skipped_; ++i, at += sampleBytes) {
        if (float_)
            file.putF32(at, -1.0f);
        else
            file.putI16(at, -1);
    }
    for (std::size_t i = 0; i < count; ++i, at += sampleBytes) {
        if (float_)
            file.putF32(at, floatSamples_ ? (*floatSamples_)[i] : rampFloatSample(i));
        else
            file.putI16(at, int16Samples_ ? (*int16Samples_)[i] : rampSample(i));
    }
    file.resize(std::max(file.size(), at));

    // Synch section.
    if (!synch_.empty()) {
        // The default block below comes from a division that rounds down; without the padding, the
        // section would overwrite the tail of a partly filled last block.
        file.padTo(kFixtureBlock);
        const std::int32_t block =
            synchBlock_.value_or(static_cast<std::int32_t>(file.size() / kFixtureBlock));
        std::size_t pos = blockOffset(block);
        for (const SynchPair& entry : synch_) {
            file.putI32(pos, entry.start);
            file.putI32(pos + 4, entry.length);
            pos += kSynchPairBytes;
        }
        file.putI32(field::kSynchArrayBlock, block);
        file.putI32(field::kSynchArrayTotal, static_cast<std::int32_t>(synch_.size()));
    }

    // Tag section.
    if (!tags_.empty()) {
        // Padded again for the same reason, now behind the synch section if there is one.
        file.padTo(kFixtureBlock);
        const std::int32_t block =
            tagBlock_.value_or(static_cast<std::int32_t>(file.size() / kFixtureBlock));
        std::size_t pos = blockOffset(block);
        // A record holds the time in bytes 0-3, the comment in 4-59, the kind in 60-61 and the
        // voice number in 62-63.
        for (const FixtureTag& tag : tags_) {
            file.putI32(pos, tag.time);
            file.putText(pos + 4, 56, tag.comment);
            file.putI16(pos + 60, tag.kind);
            file.putI16(pos + 62, tag.voiceNumber);
            pos += kTagRecordBytes;
        }
        file.putI32(field::kTagSectionBlock, block);
        file.putI32(field::kTagTotal, static_cast<std::int32_t>(tags_.size()));
    }

    // Must stay last, so that a patch can also override the section blocks and totals written just
    // above.
    for (const auto& [offset, bytes] : patches_) file.putBytes(offset, bytes.data(), bytes.size());
    return file;
}

void AbfFixture::writeTo(const std::string& path) const { writeFileBytes(path, build()); }

}  // namespace testsupport
