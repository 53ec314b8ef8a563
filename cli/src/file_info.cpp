/*
 * Collects the facts of a recording and renders them as text for people or as JSON. readFileInfo
 * copies the header and lists the sweeps and tags while the file is open; infoText and infoJson
 * then work from that FileInfo alone. The text form rounds, aligns and flattens values to one line
 * each, while the JSON form keeps raw dates and times and writes null for numbers that are not
 * finite. Both trust the header's channel count only after it has been clamped to the size of the
 * arrays.
 */
#include "file_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "abf/channel_units.h"
#include "abf/reader.h"
#include "field_text.h"

namespace {

// The fewest digits that read back as the same float: 0.1f gives "0.1".
std::string shortest(float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The float as the decimal a reader of the file would write, not its double expansion.
nlohmann::ordered_json jsonNumber(float value) {
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) return nullptr;
    // Widening 0.1f directly would show as 0.10000000149011612; going through the short text gives
    // the double nearest to 0.1.
    return std::stod(shortest(value));
}

// An unlisted mode is no error: infoText prints the number in front of this name, so nothing is
// lost.
const char* modeName(int mode) {
    switch (mode) {
        case ModeVariableEvents:
            return "variable-length events";
        case ModeFixedEvents:
            return "fixed-length events";
        case ModeContinuous:
            return "continuous";
        case ModeOscilloscope:
            return "high-speed oscilloscope";
        case ModeEpisodic:
            return "episodic stimulation";
    }
    return "unknown";
}

std::string kindName(const AbfHeader& header) {
    if (header.fileType == FileTypeAbf) return "ABF " + shortest(header.fileVersion);
    return "older layout, kind " + std::to_string(header.fileType) + " (read as ABF " +
           shortest(header.fileVersion) + ")";
}

// The date is packed as year, month and day in decimal digits: 20240305 splits into 2024, 3 and 5
// and gives "2024-03-05". A value whose parts are out of range, such as 20241305 with month 13, is
// shown as the plain number.
std::string dateText(std::int32_t date) {
    int year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (date <= 0 || month < 1 || month > 12 || day < 1 || day > 31) return std::to_string(date);
    // The year of a 32-bit date has at most six digits, so the text needs 12 characters and its
    // NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// Seconds since midnight: 36900 gives 36900 / 3600 = 10 hours and 615 % 60 = 15 minutes,
// "10:15:00". Values outside one day, 86400 included, are shown as seconds.
std::string timeText(std::int32_t seconds) {
    if (seconds < 0 || seconds >= 24 * 3600) return std::to_string(seconds) + " s";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

// Three decimals keep whole milliseconds: 5250 gives "5.250".
std::string secondsText(double milliseconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", milliseconds / 1000);
    return text;
}

// The header's factors are single-precision: seven significant digits say all they hold.
std::string shortestDouble(double value) {
    char text[48];
    // Precision 7 in the general format also drops trailing zeros: 0.0006103515625 becomes
    // "0.0006103516".
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
    return std::string(text, result.ptr);
}

// Overload for values computed in double, such as a channel's scale. It rounds to the same seven
// digits as the text form, so both outputs show the same number.
nlohmann::ordered_json jsonNumber(double value) {
    if (!std::isfinite(value)) return nullptr;
    const std::string text = shortestDouble(value);
    double parsed = 0;
    std::from_chars(text.data(), text.data() + text.size(), parsed);
    return parsed;
}

// Units per count, or why there are none.
std::string scaleText(const ChannelUnits& units) {
    // brokenField names the header field that left the channel without a scale.
    if (!units.scaled) return std::string("none (") + units.brokenField + "), counts shown";
    return shortestDouble(units.scale);
}

std::string telegraphText(const ChannelUnits& units) {
    // A telegraph can be on without a usable gain; then only "on" is shown.
    if (!units.telegraph) return "off";
    return std::isfinite(units.extraGain) ? "on, gain " + shortestDouble(units.extraGain) : "on";
}

// The loops over samplingSequence must use this count. The header's own channelCount may be
// negative or too large in a damaged file and is only printed.
int sampledChannels(const AbfHeader& header) {
    return std::clamp<int>(header.channelCount, 0, static_cast<int>(kChannelCount));
}

// Names and units of the sampled channels in sampling order; a channel number out of range has
// none.
std::string channelField(const AbfHeader& header, int position, bool units) {
    // Position is the place in the sampling order, but names and units are stored by channel
    // number: with the sequence 2, 0 the first position takes entry 2.
    int channel = header.samplingSequence[position];
    if (channel < 0 || channel >= static_cast<int>(kChannelCount)) return {};
    return units ? fieldText(header.channelUnits[channel], sizeof header.channelUnits[channel])
                 : fieldText(header.channelNames[channel], sizeof header.channelNames[channel]);
}

// Characters of a UTF-8 text, as a terminal lines them up.
size_t columnsOf(const std::string& text) {
    // Counts every byte except UTF-8 continuation bytes, which have the form 10xxxxxx: "µV" is
    // three bytes but two columns.
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Rows of cells printed in columns, each as wide as its widest cell.
void appendTable(std::string& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        // Rows may differ in length. Taking the larger size never drops a column already measured,
        // and new columns start at width 0.
        widths.resize(std::max(widths.size(), row.size()));
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], columnsOf(row[c]));
    }
    for (const auto& row : rows) {
        std::string line = "   ";
        for (size_t c = 0; c < row.size(); ++c) {
            line += ' ';
            line += row[c];
            // This padding and the blank before the next cell leave two blanks after the widest
            // cell. The last cell is not padded, so no line gains trailing blanks. The subtraction
            // cannot wrap, since every cell was measured by columnsOf in the first pass.
            if (c + 1 < row.size()) line.append(widths[c] - columnsOf(row[c]) + 1, ' ');
        }
        out += line + "\n";
    }
}

}  // namespace

// info.header must already point to a header, because its contents are overwritten. On failure
// info may be partly filled, with the path, the header and the sweeps or tags read so far, so the
// caller must not use it.
bool readFileInfo(const std::string& path, FileInfo& info, AbfErrorCode* error) {
    AbfReader opened(path);
    if (!opened.isOpen()) {
        if (error) *error = opened.error();
        return false;
    }
    const AbfReader* file = &opened;
    info.path = path;
    *info.header = file->header();
    const AbfHeader& header = *info.header;

    // Lengths come from the sweep table; the samples themselves are never needed here.
    info.sweeps.clear();
    // Sweeps are numbered from 1, so sweep n ends up in info.sweeps[n - 1]; both renderers rely on
    // that order.
    for (std::uint32_t sweep = 1; sweep <= file->sweepCount(); ++sweep) {
        std::uint32_t length = 0, start = 0;
        if (!abfSweepLength(file->number(), &header, sweep, &length, error) ||
            !abfSweepStart(file->number(), &header, sweep, &start, error)) {
            return false;
        }
        // The start is kept twice, in the file's synch units and in milliseconds. With no
        // incomplete sweep, incompleteSweep() is 0 and matches none of these numbers.
        info.sweeps.push_back({static_cast<std::int32_t>(start), length,
                               abfSynchUnitsToTime(&header, start),
                               sweep == file->incompleteSweep()});
    }

    info.tags.clear();
    // Tags are numbered from 0, unlike sweeps, and a negative total reads none.
    for (std::int32_t t = 0; t < header.tagTotal; ++t) {
        AbfTag tag{};
        if (!abfReadTags(file->number(), &header, static_cast<std::uint32_t>(t), &tag, 1, error))
            return false;
        info.tags.push_back({tag.tagTime,
                             abfSynchUnitsToTime(&header, static_cast<std::uint32_t>(tag.tagTime)),
                             fieldText(tag.tagComment, sizeof tag.tagComment), tag.tagKind});
    }
    return true;
}

// Builds a list of labelled facts first, then tables for the channels, the sweeps and, if there
// are any, the tags.
std::string infoText(const FileInfo& info) {
    const AbfHeader& h = *info.header;
    const int channels = sampledChannels(h);
    std::vector<std::vector<std::string>> facts;
    facts.push_back({"kind", kindName(h)});
    facts.push_back({"mode", std::to_string(h.operationMode) + " " + modeName(h.operationMode)});
    facts.push_back({"channels", std::to_string(h.channelCount)});
    std::string sequence;
    for (int k = 0; k < channels; ++k)
        sequence += (k ? " " : "") + std::to_string(h.samplingSequence[k]);
    facts.push_back({"sampling sequence", sequence});
    facts.push_back({"sample interval", shortest(h.sampleInterval) + " us"});
    std::string perSweep = std::to_string(h.samplesPerSweep);
    // samplesPerSweep covers all channels, so 4000 on two channels reads "4000 (2000 per
    // channel)". The test also keeps a count of zero from dividing.
    if (h.channelCount > 1)
        perSweep += " (" + std::to_string(h.samplesPerSweep / h.channelCount) + " per channel)";
    facts.push_back({"samples per sweep", perSweep});
    std::string sweepCount = std::to_string(info.sweeps.size());
    for (size_t s = 0; s < info.sweeps.size(); ++s) {
        if (info.sweeps[s].incomplete)
            sweepCount += " (the recording ends inside sweep " + std::to_string(s + 1) + ")";
    }
    facts.push_back({"sweeps", sweepCount});
    facts.push_back({"acquired samples", std::to_string(h.acquiredSamples)});
    facts.push_back({"data format", h.dataFormat == 0 ? "int16" : "float32"});
    facts.push_back({"start", dateText(h.startDate) + " " + timeText(h.startTime)});
    facts.push_back({"synch time unit", shortest(h.synchTimeUnit) + " us"});
    facts.push_back({"tags", std::to_string(info.tags.size())});
    // A comment may hold line breaks, which would spoil the aligned list.
    facts.push_back({"file comment", oneLineText(fieldText(h.fileComment, sizeof h.fileComment))});

    std::string out = info.path + "\n";
    size_t width = 0;
    // The labels are plain ASCII, so size() is their width on screen. The longest has 17
    // characters; "kind" gets 17 - 4 + 2 = 15 blanks, and every value starts in the same column.
    for (const auto& fact : facts) width = std::max(width, fact[0].size());
    for (const auto& fact : facts) {
        out += "  " + fact[0] + std::string(width - fact[0].size() + 2, ' ') + fact[1] + "\n";
    }

    out += "  channels:\n";
    // value = count * scale + offset, in the unit; the scale is per count of the converter.
    std::vector<std::vector<std::string>> rows{
        {"#", "channel", "name", "unit", "scale/count", "offset", "telegraph"}};
    // Indexed by position in the sampling order, like channelField, and not by channel number.
    const std::vector<ChannelUnits> units = channelUnits(h);
    for (int k = 0; k < channels; ++k) {
        const ChannelUnits& u = units[static_cast<std::size_t>(k)];
        // The first column counts positions from 1; the second is the channel number from the
        // header, which may start at 0 and need not be in order.
        rows.push_back({std::to_string(k + 1), std::to_string(h.samplingSequence[k]),
                        oneLineText(channelField(h, k, false)),
                        oneLineText(channelField(h, k, true)), scaleText(u),
                        u.scaled ? shortestDouble(u.offset) : "-", telegraphText(u)});
    }
    appendTable(out, rows);

    out += "  sweeps:\n";
    rows = {{"sweep", "start", "time (s)", "length"}};
    for (size_t s = 0; s < info.sweeps.size(); ++s) {
        const SweepInfo& sweep = info.sweeps[s];
        // Counts the samples of all channels, so an incomplete sweep is set against
        // samplesPerSweep undivided.
        std::string length = std::to_string(sweep.length);
        if (sweep.incomplete)
            length += " of " + std::to_string(h.samplesPerSweep) + " samples (incomplete)";
        rows.push_back({std::to_string(s + 1), std::to_string(sweep.start),
                        secondsText(sweep.startMilliseconds), length});
    }
    appendTable(out, rows);

    if (!info.tags.empty()) {
        out += "  tags:\n";
        rows = {{"tag", "time", "time (s)", "kind", "comment"}};
        for (size_t t = 0; t < info.tags.size(); ++t) {
            const TagInfo& tag = info.tags[t];
            // Numbered from 0 here, while the sweep table counts from 1.
            rows.push_back({std::to_string(t), std::to_string(tag.time),
                            secondsText(tag.milliseconds), std::to_string(tag.kind),
                            oneLineText(tag.comment)});
        }
        appendTable(out, rows);
    }
    return out;
}

// The ordered type keeps keys as inserted, so the output order is the order written here. Text
// fields keep their control characters, which JSON escapes, so oneLineText is not needed.
nlohmann::ordered_json infoJson(const FileInfo& info) {
    const AbfHeader& h = *info.header;
    const int channels = sampledChannels(h);
    // Created as arrays explicitly, because a default value is null: a file without tags must give
    // [] and not null.
    nlohmann::ordered_json sequence = nlohmann::ordered_json::array(),
                           names = nlohmann::ordered_json::array(),
                           units = nlohmann::ordered_json::array(),
                           sweeps = nlohmann::ordered_json::array(),
                           tags = nlohmann::ordered_json::array(),
                           scales = nlohmann::ordered_json::array();
    const std::vector<ChannelUnits> chains = channelUnits(h);
    for (int k = 0; k < channels; ++k) {
        sequence.push_back(static_cast<int>(h.samplingSequence[k]));
        names.push_back(channelField(h, k, false));
        units.push_back(channelField(h, k, true));
        const ChannelUnits& u = chains[static_cast<std::size_t>(k)];
        // Repeats the name and unit of the parallel lists, so that one object describes the
        // channel completely. A channel without a scale has null for both scale and offset.
        nlohmann::ordered_json channel = {
            {"channel", static_cast<int>(h.samplingSequence[k])},
            {"name", channelField(h, k, false)},
            {"unit", channelField(h, k, true)},
            {"scale", u.scaled ? jsonNumber(u.scale) : nullptr},
            {"offset", u.scaled ? jsonNumber(u.offset) : nullptr},
            {"telegraph", u.telegraph},
            {"telegraphGain",
             std::isfinite(u.extraGain) ? nlohmann::ordered_json(u.extraGain) : nullptr},
        };
        // Present only when scale is null, so its presence tells a reader why.
        if (!u.scaled) channel["unscaledBy"] = u.brokenField;
        scales.push_back(std::move(channel));
    }
    for (const SweepInfo& sweep : info.sweeps) {
        nlohmann::ordered_json entry = {{"start", sweep.start}, {"length", sweep.length}};
        // Written only when true; a reader must take a missing key as false.
        if (sweep.incomplete) entry["incomplete"] = true;
        sweeps.push_back(std::move(entry));
    }
    for (const TagInfo& tag : info.tags) {
        // The time stays in synch units, without the milliseconds that the text form shows.
        tags.push_back({{"time", tag.time}, {"comment", tag.comment}, {"kind", tag.kind}});
    }
    // The braces become an object only because every entry is a pair starting with a string; one
    // entry of another shape would turn the whole value into an array. The counts are the header's
    // own, so channelCount can differ from the length of the clamped channel lists.
    return {
        {"path", info.path},
        {"fileType", static_cast<std::int32_t>(h.fileType)},
        {"fileVersion", jsonNumber(h.fileVersion)},
        {"operationMode", static_cast<std::int32_t>(h.operationMode)},
        {"channelCount", static_cast<std::int32_t>(h.channelCount)},
        {"samplingSequence", sequence},
        {"sampleInterval", jsonNumber(h.sampleInterval)},
        {"samplesPerSweep", static_cast<std::int32_t>(h.samplesPerSweep)},
        {"sweepTotal", static_cast<std::int32_t>(h.sweepTotal)},
        {"acquiredSamples", static_cast<std::int32_t>(h.acquiredSamples)},
        {"dataFormat", static_cast<std::int32_t>(h.dataFormat)},
        {"startDate", static_cast<std::int32_t>(h.startDate)},
        {"startTime", static_cast<std::int32_t>(h.startTime)},
        {"synchTimeUnit", jsonNumber(h.synchTimeUnit)},
        {"tagTotal", static_cast<std::int32_t>(h.tagTotal)},
        {"fileComment", fieldText(h.fileComment, sizeof h.fileComment)},
        {"channelNames", names},
        {"channelUnits", units},
        {"channels", scales},
        {"sweeps", sweeps},
        {"tags", tags},
    };
}
