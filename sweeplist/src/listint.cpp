#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "scan.h"
#include "sweeplist/sweeplist.h"

using namespace sweeplist_detail;

namespace {

// A list may not yield more values than a 32-bit count can report.
constexpr size_t kMaxValues = UINT32_MAX;

void upperCase(char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
}

// The stride after a Q: optional sign and digits. Zero, negative, missing or over-long is no
// stride.
std::optional<uint32_t> readStride(std::string_view tail) {
    size_t pos = 0;
    bool negative = false;
    if (pos < tail.size() && (tail[pos] == '+' || tail[pos] == '-')) negative = tail[pos++] == '-';
    auto number = readDigits(tail, pos);
    if (!number || negative || number->value == 0) return std::nullopt;
    return number->value;
}

// Completes an open range ("5.." -> "5..<upper>") inside body, which ends at bodyEnd of the
// length-character text. Returns false when the completion does not fit the buffer.
bool completeOpenRange(char* text, size_t length, size_t capacity, size_t& bodyEnd,
                       uint32_t upper) {
    std::string_view body(text, bodyEnd);
    size_t lastDigit = body.find_last_of("0123456789");
    if (lastDigit == std::string_view::npos) return true;
    std::string_view rest = body.substr(lastDigit + 1);
    size_t first = rest.find_first_not_of(' ');
    size_t last = rest.find_last_not_of(' ');
    if (first == std::string_view::npos || rest.substr(first, last - first + 1) != "..")
        return true;

    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, upper);
    size_t added = static_cast<size_t>(end - digits);
    if (length + added + 1 > capacity) return false;
    size_t insertAt = lastDigit + 1 + first + 2;
    std::memmove(text + insertAt + added, text + insertAt, length + 1 - insertAt);
    std::memcpy(text + insertAt, digits, added);
    bodyEnd += added;
    return true;
}

using Failure = SweepListError;

class ListBuilder {
  public:
    ListBuilder(std::vector<uint32_t>& values, uint32_t stride)
        : values_(values), stride_(stride) {}

    bool add(uint32_t value) {
        if (values_.size() >= kMaxValues) return false;
        values_.push_back(value);
        return true;
    }

    void drop(uint32_t value) { std::erase(values_, value); }

    // The values after p up to v (or down to it) in steps of the stride, written in one go: long
    // ranges are the common list.
    bool addRange(uint32_t p, uint32_t v) {
        const bool up = v > p;
        const uint64_t count = (up ? uint64_t{v} - p : uint64_t{p} - v) / stride_;
        if (count > kMaxValues - values_.size()) return false;
        const size_t at = values_.size();
        values_.resize(at + static_cast<size_t>(count));
        uint32_t* out = values_.data() + at;
        for (uint64_t k = 1; k <= count; ++k)
            out[k - 1] = static_cast<uint32_t>(up ? p + k * stride_ : p - k * stride_);
        return true;
    }

    void dropRange(uint32_t p, uint32_t v) {
        std::erase_if(values_, [&](uint32_t x) { return inRange(x, p, v, stride_); });
    }

  private:
    std::vector<uint32_t>& values_;
    uint64_t stride_;
};

// Why a number at pos could not be read.
Failure numberFailure(std::string_view body, size_t pos) {
    if (pos >= body.size()) return {pos, "a sweep number is missing"};
    if (listchar(static_cast<unsigned char>(body[pos])) != 1)
        return {pos, std::string("'") + body[pos] + "' is not allowed in a sweep list"};
    return {pos, "the number is too large"};
}

Failure outOfBounds(size_t pos, uint32_t value, uint32_t lower, uint32_t upper) {
    return {pos, "sweep " + std::to_string(value) + " is not within " + std::to_string(lower) +
                     ".." + std::to_string(upper)};
}

// Markers before the first number. A leading X or point has nothing to work on, and the list
// would silently mean something else ("X1..3" would take 1 to 3), so it is refused with what to
// write instead; leading commas are harmless and skipped. rest and tail are the text from the
// first number on, before and from its Q.
std::optional<Failure> leadingMarkers(std::string_view prefix, std::string_view rest,
                                      std::string_view tail, uint32_t lower, uint32_t upper) {
    if (prefix.find_first_of(".X") == std::string_view::npos) return std::nullopt;
    const std::string from = std::to_string(lower);
    const bool range = prefix.find("..") != std::string_view::npos;
    const std::string ranged =
        (range ? from + ".." : std::string()) + std::string(rest) + std::string(tail);
    if (const size_t x = prefix.find('X'); x != std::string_view::npos) {
        const std::string all = lower == upper ? from : from + ".." + std::to_string(upper);
        return Failure{
            x, "an exclusion needs the sweeps it excludes from: write " + all + ",X" + ranged};
    }
    const size_t point = prefix.find('.');
    if (range) return Failure{point, "a range needs the sweep it starts from: write " + ranged};
    return Failure{point, "a list begins with a sweep number: write " + ranged};
}

// Parses the list body (the text before any Q; tail is the rest). Returns false for an invalid
// text, with the reason in failure.
bool parseBody(std::string_view body, std::string_view tail, uint32_t stride, uint32_t lower,
               uint32_t upper, std::vector<uint32_t>& values, Failure& failure) {
    auto inBounds = [&](uint32_t v) { return v >= lower && v <= upper; };
    ListBuilder list(values, stride);
    const Failure tooMany{body.size(), "the list names too many sweeps"};

    size_t firstAt = skipMarkers(body, 0);
    auto first = readDigits(body, firstAt);
    if (!first) return failure = numberFailure(body, firstAt), false;
    if (!inBounds(first->value))
        return failure = outOfBounds(firstAt, first->value, lower, upper), false;
    if (auto leading =
            leadingMarkers(body.substr(0, firstAt), body.substr(firstAt), tail, lower, upper))
        return failure = *leading, false;
    if (!list.add(first->value)) return failure = tooMany, false;
    uint32_t p = first->value;
    size_t pos = first->end;
    bool exclusion = false;

    for (;;) {
        size_t digitAt = skipMarkers(body, pos);
        if (digitAt == body.size()) return true;  // trailing markers mean nothing
        auto number = readDigits(body, digitAt);
        if (!number) return failure = numberFailure(body, digitAt), false;
        if (!inBounds(number->value))
            return failure = outOfBounds(digitAt, number->value, lower, upper), false;

        std::string separator(body.substr(pos, digitAt - pos));
        if (size_t x = separator.find('X'); x != std::string::npos) {
            separator.erase(x, 1);
            exclusion = true;
        }
        uint32_t v = number->value;
        if (separator == "..") {
            if (exclusion) {
                list.dropRange(p, v);
            } else if (!list.addRange(p, v)) {
                return failure = tooMany, false;
            }
        } else if (separator == ",") {
            if (exclusion) {
                list.drop(v);
            } else if (!list.add(v)) {
                return failure = tooMany, false;
            }
            p = v;
        } else {
            return failure = {pos, "'" + std::string(body.substr(pos, digitAt - pos)) +
                                       "' is not a separator"},
                   false;
        }
        pos = number->end;
    }
}

bool evaluate(char* text, size_t capacity, bool countMode, uint32_t lower, uint32_t upper,
              std::vector<uint32_t>& values, Failure& failure) {
    values.clear();
    if (!text || capacity == 0) return failure = {0, "no room for the list"}, false;
    size_t length = strnlen(text, capacity);
    if (length == capacity) return failure = {length, "the list is too long"}, false;
    upperCase(text, length);

    size_t bodyEnd = length;
    uint32_t stride = 1;
    if (const char* q = static_cast<const char*>(std::memchr(text, 'Q', length))) {
        bodyEnd = static_cast<size_t>(q - text);
        auto s = readStride(std::string_view(q + 1, length - bodyEnd - 1));
        if (!s) return failure = {bodyEnd, "Q needs a positive whole stride"}, false;
        stride = *s;
    }
    if (countMode && !completeOpenRange(text, length, capacity, bodyEnd, upper))
        return failure = {length, "the list is too long"}, false;

    try {
        if (parseBody(std::string_view(text, bodyEnd), std::string_view(text + bodyEnd), stride,
                      lower, upper, values, failure))
            return true;
    } catch (const std::bad_alloc&) {
        failure = {0, "the list names too many sweeps"};
    }
    values.clear();
    return false;
}

bool evaluate(char* text, size_t capacity, bool countMode, uint32_t lower, uint32_t upper,
              std::vector<uint32_t>& values) {
    Failure ignored;
    return evaluate(text, capacity, countMode, lower, upper, values, ignored);
}

// Room for the completion of an open range: the digits of a 32-bit number.
constexpr size_t kCompletionRoom = 16;

}  // namespace

uint32_t listint(char* text, size_t capacity, uint32_t* index, uint32_t lower, uint32_t upper) {
    std::vector<uint32_t> values;
    bool countMode = !index || *index == 0;
    if (!evaluate(text, capacity, countMode, lower, upper, values)) return 0;
    uint32_t count = static_cast<uint32_t>(values.size());
    if (index && *index > 0 && *index <= count) *index = values[*index - 1];
    return count;
}

std::vector<uint32_t> listValues(char* text, size_t capacity, uint32_t lower, uint32_t upper) {
    std::vector<uint32_t> values;
    evaluate(text, capacity, true, lower, upper, values);
    return values;
}

SweepListResult parseSweepList(std::string_view text, int first, int last) {
    SweepListResult result;
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        result.error = SweepListError{nul, "a NUL is not allowed in a sweep list"};
        return result;
    }
    if (last < 0 || last < first) {
        result.error = SweepListError{0, "there are no sweeps to choose from"};
        return result;
    }
    const auto lower = static_cast<uint32_t>(std::max(first, 0));
    const auto upper = static_cast<uint32_t>(last);
    std::string buffer(text);
    buffer.resize(text.size() + kCompletionRoom, '\0');
    SweepListError failure;
    if (!evaluate(buffer.data(), buffer.size(), true, lower, upper, result.sweeps, failure)) {
        // The completion of an open range only adds text at the end of the list.
        failure.position = std::min(failure.position, text.size());
        result.error = std::move(failure);
    } else {
        result.completed = buffer.c_str();
    }
    return result;
}

std::string describeSweepListError(std::string_view text, const SweepListError& error) {
    return "invalid sweep list \"" + std::string(text) + "\" at character " +
           std::to_string(error.position + 1) + ": " + error.message;
}
