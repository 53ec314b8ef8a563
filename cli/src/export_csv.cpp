/*
 * Writes one channel of a recording as CSV. runExportCommand opens the file, settles the sweeps
 * and the channel, and sends its notices to stderr so that stdout carries only the table;
 * writeChannelCsv then writes the column names and the samples. Sweeps are read one at a time but
 * a row runs across all chosen sweeps, so samples are gathered in blocks of rows. A bad channel is
 * reported before the first byte of output, while a read error can come after the column names or
 * even some rows are out.
 */
#include "export_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "abf/channel_units.h"
#include "abf/reader.h"
#include "cli/batch.h"
#include "field_text.h"
#include "say.h"
#include "source_args.h"
#include "sweep_argument.h"
#include "unit_numbers.h"
#include "usage_error.h"

namespace {

// About 64 MB of float samples.
constexpr std::size_t kExportBudget = std::size_t{16} << 20;

// How the values of one export are written.
struct ValueFormat {
    // Decides how the stored bytes are read, and is tested before inUnits.
    bool isFloat = false;
    bool inUnits = false;  // int16 samples scaled to the channel's unit
    ChannelUnits units;
    // Counts only with inUnits; floats and plain counts choose their own digits.
    int decimals = 0;
};

// The index counts from the start of samples, which the caller sets to one sweep's part of the
// current block, so it is not the row number of the sweep.
void appendSample(std::string& row, const char* samples, std::size_t index,
                  const ValueFormat& format) {
    // Long enough for the shortest form of any float or int16, so the result's error code needs no
    // test.
    char text[32];
    std::to_chars_result result;
    if (format.isFloat) {
        float value;
        // Copied rather than read through a cast pointer, because the samples lie in a plain char
        // buffer.
        std::memcpy(&value, samples + index * sizeof value, sizeof value);
        result = std::to_chars(text, text + sizeof text, value);
    } else {
        std::int16_t value;
        std::memcpy(&value, samples + index * sizeof value, sizeof value);
        if (format.inUnits) {
            row += decimalText(toUnits(format.units, value), format.decimals);
            return;
        }
        result = std::to_chars(text, text + sizeof text, value);
    }
    row.append(text, result.ptr);
}

// The unit as part of a column name: nothing that a CSV reader or a formula would trip on.
std::string columnUnit(const AbfHeader& header, int channel) {
    // A damaged sampling sequence can name a channel outside the header's arrays; its columns then
    // carry no unit.
    if (channel < 0 || channel >= static_cast<int>(kChannelCount)) return {};
    std::string unit = fieldText(header.channelUnits[channel], sizeof header.channelUnits[0]);
    for (char& c : unit) {
        const auto byte = static_cast<unsigned char>(c);
        // The comparison is on the unsigned byte so that UTF-8 bytes above 0x7f pass: "µV" stays
        // whole, while "m V" becomes "m_V".
        if (byte <= ' ' || c == ',' || c == '"' || c == '\'' || c == ';' || byte == 0x7f) c = '_';
    }
    return unit;
}

// One scan of all channels in tenths of a microsecond (a whole number by construction).
std::uint64_t scanTenths(const AbfHeader& header) {
    // The interval is between neighbouring samples of the interleaved sweep, so a row lasts one
    // interval per channel: 25 us and two channels give 25 * 2 * 10 = 500 tenths, or 50 us.
    const double tenths =
        effectiveSampleInterval(header, 1) * std::max<int>(header.channelCount, 1) * 10;
    // A damaged header's interval must not overflow the times (an hour per scan is plenty).
    constexpr double kLongestScan = 3.6e10;
    // NaN, infinity, zero and negative intervals end as 0 and never reach llround.
    return std::isfinite(tenths) && tenths > 0
               ? static_cast<std::uint64_t>(std::llround(std::min(tenths, kLongestScan)))
               : 0;
}

std::string channelList(const AbfHeader& header) {
    std::string list;
    int count = std::clamp<int>(header.channelCount, 0, static_cast<int>(kChannelCount));
    for (int k = 0; k < count; ++k)
        list += (k ? ", " : "") + std::to_string(header.samplingSequence[k]);
    return list;
}

// The channel is compared at 64 bits, before it is narrowed to int, so a huge number typed by the
// user cannot wrap round to a channel that exists.
bool sampled(const AbfHeader& header, std::int64_t channel) {
    int count = std::clamp<int>(header.channelCount, 0, static_cast<int>(kChannelCount));
    return std::find(header.samplingSequence, header.samplingSequence + count, channel) !=
           header.samplingSequence + count;
}

}  // namespace

bool writeChannelCsv(const AbfReader& file, int channel, const std::vector<std::uint32_t>& sweeps,
                     bool storedCounts, std::FILE* out, std::size_t budget, AbfErrorCode* error) {
    const AbfHeader& header = file.header();
    ValueFormat format;
    format.isFloat = header.dataFormat != 0;
    format.units = channelUnits(header, channel);
    // Only int16 samples are scaled; float samples are written as stored, and so are the counts of
    // a channel without a usable scale.
    format.inUnits = !storedCounts && !format.isFloat && format.units.scaled;
    format.decimals = decimalsForScale(format.units.scale);
    const std::uint64_t scan = scanTenths(header);
    const std::size_t size = sampleSize(header);
    // samplesPerSweep counts the samples of all channels together: 4000 with two channels is 2000
    // per channel. The lower bound of 1 on the channel count prevents a division by zero.
    const std::size_t perChannel =
        static_cast<std::size_t>(std::max<std::int32_t>(header.samplesPerSweep, 1)) /
        std::max<int>(header.channelCount, 1);

    std::string text = "sample";
    if (storedCounts) {
        for (std::uint32_t sweep : sweeps) text += "," + std::to_string(sweep);
    } else {
        const std::string unit =
            format.isFloat || format.units.scaled ? columnUnit(header, channel) : "counts";
        text += ",time_ms";
        for (std::uint32_t sweep : sweeps)
            text += ",sweep" + std::to_string(sweep) + (unit.empty() ? "" : "_" + unit);
    }
    text += "\n";
    std::fwrite(text.data(), 1, text.size(), out);

    // Lengths first, so the row count is known; the first block reuses what this pass read.
    std::vector<char> sweepBuffer(
        static_cast<std::size_t>(std::max<std::int32_t>(header.samplesPerSweep, 1)) * size);
    std::vector<std::size_t> lengths(sweeps.size());
    std::size_t rows = 0;
    // The budget is shared among the sweeps. Under kExportBudget, 10 sweeps could have 1677721
    // rows each, so sweeps of 2000 samples fit in one block; 10000 sweeps get 1677 rows, and the
    // same length takes two passes.
    const std::size_t blockRows =
        std::clamp<std::size_t>(budget / std::max<std::size_t>(sweeps.size(), 1), 1, perChannel);
    // Laid out sweep by sweep: the samples of sweeps[s] start at byte s * blockRows * size.
    std::vector<char> block(blockRows * sweeps.size() * size);

    // The loop has no end condition here because rows is known only after the first pass over the
    // sweeps; the break at the bottom ends it. If no sweep holds a sample, only the column names
    // are written.
    for (std::size_t first = 0;; first += blockRows) {
        for (std::size_t s = 0; s < sweeps.size(); ++s) {
            std::uint32_t count = 0;
            if (!abfReadChannel(file.number(), &header, channel, sweeps[s], sweepBuffer.data(),
                                &count, error)) {
                return false;
            }
            // The cap keeps a sweep's rows within the length that blockRows was derived from.
            lengths[s] = std::min<std::size_t>(count, perChannel);
            if (first == 0) rows = std::max(rows, lengths[s]);
            // Both ends are held to the sweep's length, so a sweep that ended before this block
            // gives from == to and copies nothing. Its part of the block then keeps old bytes,
            // which the length test in the row loop keeps out of the output.
            std::size_t from = std::min(first, lengths[s]),
                        to = std::min(first + blockRows, lengths[s]);
            std::memcpy(block.data() + s * blockRows * size, sweepBuffer.data() + from * size,
                        (to - from) * size);
        }
        std::size_t last = std::min(first + blockRows, rows);
        text.clear();
        for (std::size_t r = first; r < last; ++r) {
            text += std::to_string(r);
            if (!storedCounts) text += "," + scanTimeMs(r, scan);
            for (std::size_t s = 0; s < sweeps.size(); ++s) {
                text += ',';
                if (r < lengths[s])
                    appendSample(text, block.data() + s * blockRows * size, r - first, format);
            }
            text += '\n';
            // Text goes out in pieces of about 64 KB, so the memory for it does not grow with the
            // number of rows in a block.
            if (text.size() > (1u << 16)) {
                std::fwrite(text.data(), 1, text.size(), out);
                text.clear();
            }
        }
        std::fwrite(text.data(), 1, text.size(), out);
        if (last >= rows) break;
    }
    return std::fflush(out) == 0;
}

int runExportCommand(const ExportRequest& request) {
    requireReadableFile(request.path);
    AbfReader file(request.path);
    if (!file.isOpen()) {
        sayAbout(request.path, libraryText(file.error(), request.path));
        return ExitFileError;
    }
    AbfErrorCode error = 0;
    const AbfHeader& header = file.header();
    const std::uint32_t total = file.sweepCount();

    std::vector<std::uint32_t> sweeps;
    if (request.sweeps) {
        sweeps = sweepsOfArgument(request.path, *request.sweeps, total);
    } else {
        // Sweep numbers start at 1, in the file calls as well as in the column names.
        for (std::uint32_t s = 1; s <= total; ++s) sweeps.push_back(s);
    }
    // With no channels in the header the default is 0, which the next test rejects because nothing
    // is sampled.
    std::int64_t channel =
        request.channel.value_or(header.channelCount > 0 ? header.samplingSequence[0] : 0);
    if (!sampled(header, channel)) {
        throw UsageError(request.path + ": channel " + std::to_string(channel) +
                         " is not sampled (channels: " + channelList(header) + ")");
    }
    const ChannelUnits units = channelUnits(header, static_cast<int>(channel));
    if (!request.storedCounts && !units.scaled) {
        std::fprintf(stderr,
                     "sweepmix-batch: %s: channel %d has no scale (%s is not usable); its "
                     "stored counts are written\n",
                     request.path.c_str(), static_cast<int>(channel), units.brokenField);
    }
    // 0 means that no sweep is incomplete. The notice appears only when the incomplete sweep is
    // among those chosen, and a failed length query merely drops it, hence the null error pointer.
    const std::uint32_t incomplete = file.incompleteSweep();
    std::uint32_t length = 0;
    if (incomplete != 0 && std::find(sweeps.begin(), sweeps.end(), incomplete) != sweeps.end() &&
        abfSweepLength(file.number(), &header, incomplete, &length, nullptr)) {
        // Both lengths cover all channels, so they are divided to match the rows: 1500 of 4000
        // samples on two channels reads "750 of 2000".
        const int channels = std::max<int>(header.channelCount, 1);
        std::fprintf(stderr,
                     "sweepmix-batch: %s: sweep %u is incomplete, %u of %d samples per channel "
                     "(the recording ends inside it); its column ends there\n",
                     request.path.c_str(), incomplete, length / channels,
                     header.samplesPerSweep / channels);
    }
    if (!writeChannelCsv(file, static_cast<int>(channel), sweeps, request.storedCounts, stdout,
                         kExportBudget, &error)) {
        sayAbout(request.path, libraryText(error, request.path));
        return ExitFileError;
    }
    return ExitOk;
}
