/*
 * Compares two recordings' headers and words the first difference found as a message naming both
 * files, or gives an empty string when there is none. The rules run from coarse to fine: channel
 * count, sampling sequence, sample interval, then unit, scale and offset of each sampled channel.
 * The order matters, since the last rule pairs channels by position and relies on the sequences
 * having matched. The text helpers turn fixed-width header fields and numbers into readable words.
 */
#include "header_match.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "abf/channel_units.h"
#include "abf/code_page.h"
#include "abf/path_parts.h"

namespace {

// Relative to the larger magnitude: 0.305176 and 0.3051758 pass as equal, being 2e-7 apart with
// about 3e-7 allowed, while 0.610352 and 0.610353 do not.
constexpr double kRelativeTolerance = 1e-6;
constexpr int kFewestDigits = 6;
constexpr int kMostDigits = 17;

std::string fileName(const std::string& path) { return path.substr(fileNameOffset(path)); }

// Two zeros are equal because the comparison includes equality, but zero never equals a nonzero
// value, however small. A NaN equals nothing.
bool nearlyEqual(double a, double b) {
    return std::fabs(a - b) <= kRelativeTolerance * std::max(std::fabs(a), std::fabs(b));
}

std::string number(double value, int digits) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the pointer pair. The
    // general format drops trailing zeros: 20 reads "20", not "20.0000".
    auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    return {text, result.ptr};
}

// The two values with as few digits as tell them apart, six at least.
std::pair<std::string, std::string> distinct(double a, double b) {
    // For 20 and 20.00001, six digits give "20" twice, so seven are used and the message shows
    // "20" and "20.00001". Seventeen digits tell any two different doubles apart.
    for (int digits = kFewestDigits; digits < kMostDigits; ++digits)
        if (number(a, digits) != number(b, digits)) return {number(a, digits), number(b, digits)};
    return {number(a, kMostDigits), number(b, kMostDigits)};
}

// A fixed-width text field of the header, without its padding.
std::string_view rawField(const char* field, std::size_t width) {
    // A field filled to its full width has no terminating zero, so the search stops at width. The
    // view points into the header and must not outlive it.
    std::string_view text(field, std::find(field, field + width, '\0') - field);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The same, as the messages' UTF-8.
std::string fieldText(const char* field, std::size_t width) {
    return utf8FromWindows1252(rawField(field, width));
}

std::string channelName(const AbfHeader& header, int channel) {
    std::string name = fieldText(header.channelNames[channel], sizeof header.channelNames[0]);
    return name.empty() ? "channel " + std::to_string(channel) : name;
}

std::string unitText(const AbfHeader& header, int channel) {
    return fieldText(header.channelUnits[channel], sizeof header.channelUnits[0]);
}

std::string refused(const std::string& said) {
    return said + ": their samples cannot share one header.";
}

std::string channelCountMismatch(const AbfHeader& first, const std::string& firstName,
                                 const AbfHeader& other, const std::string& otherName) {
    if (other.channelCount == first.channelCount) return {};
    return refused(otherName + " records " + std::to_string(other.channelCount) + " channels, " +
                   firstName + " " + std::to_string(first.channelCount));
}

std::string sequenceText(const AbfHeader& header) {
    std::string text;
    // The order counts as well as the set: "0,1" and "1,0" are different sequences.
    for (const ChannelUnits& units : channelUnits(header))
        text += (text.empty() ? "" : ",") + std::to_string(units.channel);
    return text;
}

std::string sequenceMismatch(const AbfHeader& first, const std::string& firstName,
                             const AbfHeader& other, const std::string& otherName) {
    if (sequenceText(other) == sequenceText(first)) return {};
    return refused(otherName + " samples channels " + sequenceText(other) + ", " + firstName + " " +
                   sequenceText(first));
}

std::string intervalMismatch(const AbfHeader& first, const std::string& firstName,
                             const AbfHeader& other, const std::string& otherName) {
    // Compared exactly, unlike scale and offset, so the values may differ only in late digits;
    // distinct keeps them from reading the same in the message.
    if (other.sampleInterval == first.sampleInterval) return {};
    auto [said, firstSaid] = distinct(other.sampleInterval, first.sampleInterval);
    return refused(otherName + " samples every " + said + " us, " + firstName + " every " +
                   firstSaid);
}

// One sampled channel, at the same position of both sampling sequences.
std::string channelMismatch(const AbfHeader& first, const std::string& firstName,
                            const ChannelUnits& a, const AbfHeader& other,
                            const std::string& otherName, const ChannelUnits& b) {
    const std::string name = channelName(other, b.channel);
    const std::string unit = unitText(other, b.channel);
    const std::string records = otherName + " records " + name;
    // Compared as stored: two bytes the code page leaves unassigned read alike.
    if (rawField(other.channelUnits[b.channel], sizeof other.channelUnits[0]) !=
        rawField(first.channelUnits[a.channel], sizeof first.channelUnits[0])) {
        return refused(records + " in " + unit + ", " + firstName + " in " +
                       unitText(first, a.channel));
    }
    // The units are known to match by now, so unit, read from other, also fits a scale that
    // belongs to first.
    if (a.scaled != b.scaled) {
        const ChannelUnits& scaled = a.scaled ? a : b;
        std::string scale = number(scaled.scale, kFewestDigits) + " " + unit + " per count";
        return refused(b.scaled ? records + " at " + scale + ", " + firstName + " without a scale"
                                : records + " without a scale, " + firstName + " at " + scale);
    }
    if (!nearlyEqual(a.scale, b.scale)) {
        auto [said, firstSaid] = distinct(b.scale, a.scale);
        return refused(records + " at " + said + " " + unit + " per count, " + firstName + " at " +
                       firstSaid);
    }
    if (!nearlyEqual(a.offset, b.offset)) {
        auto [said, firstSaid] = distinct(b.offset, a.offset);
        return refused(records + " with an offset of " + said + " " + unit + ", " + firstName +
                       " of " + firstSaid);
    }
    return {};
}

std::string unitsMismatch(const AbfHeader& first, const std::string& firstName,
                          const AbfHeader& other, const std::string& otherName) {
    const std::vector<ChannelUnits> a = channelUnits(first);
    const std::vector<ChannelUnits> b = channelUnits(other);
    // Stopping at the shorter list keeps both indexes valid even if this is called without the
    // sequence check before it.
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        // A channel number outside the tables has neither name nor unit to compare.
        if (a[k].channel < 0 || a[k].channel >= static_cast<int>(kChannelCount) ||
            b[k].channel < 0 || b[k].channel >= static_cast<int>(kChannelCount))
            continue;
        std::string said = channelMismatch(first, firstName, a[k], other, otherName, b[k]);
        if (!said.empty()) return said;
    }
    return {};
}

}  // namespace

std::string headerMismatch(const AbfHeader& first, const std::string& firstPath,
                           const AbfHeader& other, const std::string& otherPath) {
    const std::string firstName = fileName(firstPath);
    const std::string otherName = fileName(otherPath);
    // Each rule returns an empty string for "no difference", and the first text found ends the
    // comparison. A rule added here needs the same signature and must come after those it depends
    // on.
    for (auto rule : {channelCountMismatch, sequenceMismatch, intervalMismatch, unitsMismatch}) {
        std::string said = rule(first, firstName, other, otherName);
        if (!said.empty()) return said;
    }
    return {};
}
