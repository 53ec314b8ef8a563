/*
 * Expands a sweep list such as "1..9,X3Q2" into its values, in the order written. evaluate()
 * normalises the caller's buffer in place, splits off the stride after Q, fills in an open range
 * when counting, and lets parseBody() feed a ListBuilder. listint() then gives the count or one
 * value by position, while listValues() gives them all. Both parse the text afresh on each call,
 * and an invalid list yields no values.
 */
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
    // Without a digit there is no range to complete; the text is left for parseBody to refuse.
    if (lastDigit == std::string_view::npos) return true;
    std::string_view rest = body.substr(lastDigit + 1);
    size_t first = rest.find_first_not_of(' ');
    size_t last = rest.find_last_not_of(' ');
    if (first == std::string_view::npos || rest.substr(first, last - first + 1) != "..")
        return true;

    // Room enough for the 10 digits of the largest 32-bit value.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, upper);
    size_t added = static_cast<size_t>(end - digits);
    // The extra 1 is the terminator: "5.." with upper 12 needs 3 + 2 + 1 = 6 bytes.
    if (length + added + 1 > capacity) return false;
    size_t insertAt = lastDigit + 1 + first + 2;
    // Moves the tail with its terminator, so a stride survives: "5..Q2" with upper 12 becomes
    // "5..12Q2". The areas overlap, hence memmove. bodyEnd then grows from 3 to 5 and still points
    // at the Q.
    std::memmove(text + insertAt + added, text + insertAt, length + 1 - insertAt);
    std::memcpy(text + insertAt, digits, added);
    bodyEnd += added;
    return true;
}

// Edits the caller's vector in place, which must outlive it. Values keep the order of the list and
// duplicates stay, but a removal takes out every equal value.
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
        // p is already in the list and is not written again. From 1 to 9 with stride 3 the count
        // is 8 / 3 = 2, giving 4 and 7; 9 is not reached. Equal ends add nothing.
        const uint64_t count = (up ? uint64_t{v} - p : uint64_t{p} - v) / stride_;
        // Written as a subtraction, which cannot wrap because the size is never allowed past
        // kMaxValues.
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
    // Kept in 64 bits so that k * stride_ is not cut to 32.
    uint64_t stride_;
};

// Parses the list body (the text before any Q). Returns false for an invalid text.
bool parseBody(std::string_view body, uint32_t stride, uint32_t lower, uint32_t upper,
               std::vector<uint32_t>& values) {
    // Testing the written numbers is enough, as the values of a range lie between two tested ends.
    // An excluded number out of bounds also makes the list invalid.
    auto inBounds = [&](uint32_t v) { return v >= lower && v <= upper; };
    ListBuilder list(values, stride);

    auto first = readDigits(body, skipMarkers(body, 0));
    if (!first || !inBounds(first->value) || !list.add(first->value)) return false;
    uint32_t p = first->value;
    size_t pos = first->end;
    bool exclusion = false;

    for (;;) {
        size_t digitAt = skipMarkers(body, pos);
        if (digitAt == body.size()) return true;  // trailing markers mean nothing
        auto number = readDigits(body, digitAt);
        if (!number || !inBounds(number->value)) return false;

        std::string separator(body.substr(pos, digitAt - pos));
        // Once an X has been seen, the rest of the list removes values: "1..9,X3,5" leaves 1, 2,
        // 4, 6, 7, 8, 9.
        if (size_t x = separator.find('X'); x != std::string::npos) {
            separator.erase(x, 1);
            exclusion = true;
        }
        uint32_t v = number->value;
        if (separator == "..") {
            if (exclusion) {
                list.dropRange(p, v);
            } else if (!list.addRange(p, v)) {
                return false;
            }
        } else if (separator == ",") {
            if (exclusion) {
                list.drop(v);
            } else if (!list.add(v)) {
                return false;
            }
            // Also moved by an excluded value, so that in "X3..5" the range removed starts from 3.
            p = v;
        } else {
            return false;
        }
        pos = number->end;
    }
}

bool evaluate(char* text, size_t capacity, bool countMode, uint32_t lower, uint32_t upper,
              std::vector<uint32_t>& values) {
    values.clear();
    if (!text || capacity == 0) return false;
    size_t length = strnlen(text, capacity);
    if (length == capacity) return false;  // not terminated inside its buffer
    // Lets q and x work like Q and X. The caller's buffer is changed, even if the list then proves
    // invalid.
    upperCase(text, length);

    size_t bodyEnd = length;
    uint32_t stride = 1;
    if (const char* q = static_cast<const char*>(std::memchr(text, 'Q', length))) {
        bodyEnd = static_cast<size_t>(q - text);
        auto s = readStride(std::string_view(q + 1, length - bodyEnd - 1));
        if (!s) return false;
        stride = *s;
    }
    // When a value is asked for by position, an open range is not completed: "5.." would then
    // yield just 5. The caller therefore counts first with the same buffer, which writes the upper
    // end into it.
    if (countMode && !completeOpenRange(text, length, capacity, bodyEnd, upper)) return false;

    try {
        if (parseBody(std::string_view(text, bodyEnd), stride, lower, upper, values)) return true;
    } catch (const std::bad_alloc&) {
    }
    // Running out of memory ends like an invalid text, and values gathered before the failure are
    // dropped.
    values.clear();
    return false;
}

}  // namespace

// A null index or *index of 0 only counts. Otherwise *index is a position from 1 and is replaced
// by the value there: "8,3,5" with 2 gives 3. A position past the end is left unchanged, so the
// caller compares it with the returned count.
uint32_t listint(char* text, size_t capacity, uint32_t* index, uint32_t lower, uint32_t upper) {
    std::vector<uint32_t> values;
    bool countMode = !index || *index == 0;
    if (!evaluate(text, capacity, countMode, lower, upper, values)) return 0;
    uint32_t count = static_cast<uint32_t>(values.size());
    if (index && *index > 0 && *index <= count) *index = values[*index - 1];
    return count;
}

// The result of evaluate() can be ignored because it empties values on failure.
std::vector<uint32_t> listValues(char* text, size_t capacity, uint32_t lower, uint32_t upper) {
    std::vector<uint32_t> values;
    evaluate(text, capacity, true, lower, upper, values);
    return values;
}
