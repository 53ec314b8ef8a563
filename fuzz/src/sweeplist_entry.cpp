// Sweep lists of arbitrary text, checked against a small model of the list language.
//
// Input: the list text up to the first NUL; after the NUL, optional parameter bytes
//   u32 lower bound (LE), u16 span (upper = lower + span, capped at UINT32_MAX),
//   u8 spare room in the caller's buffer beyond the text and its NUL (low 4 bits).
// Missing parameter bytes keep the defaults 1, 20 and 8, so plain-text lists work as inputs.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "check.h"
#include "fuzz/targets.h"
#include "sweeplist/sweeplist.h"

namespace {

// Long texts only repeat what short ones already reach, and make every run slow.
constexpr std::size_t kMaxTextLength = 1024;

struct ListParams {
    std::string text;
    std::uint32_t lower = 1;
    std::uint32_t upper = 20;
    std::size_t slack = 8;
};

ListParams decode(const std::uint8_t* data, std::size_t size) {
    ListParams p;
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    std::size_t textLength = end ? static_cast<std::size_t>(end - data) : size;
    p.text.assign(reinterpret_cast<const char*>(data), textLength);
    std::size_t at = textLength + 1;
    auto byte = [&](std::size_t i) -> std::uint32_t { return at + i < size ? data[at + i] : 0; };
    if (at + 4 <= size) p.lower = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (at + 6 <= size) {
        std::uint64_t upper = std::uint64_t{p.lower} + (byte(4) | byte(5) << 8);
        p.upper = static_cast<std::uint32_t>(std::min<std::uint64_t>(upper, UINT32_MAX));
    } else {
        p.upper = std::max(p.upper, p.lower);
    }
    if (at + 7 <= size) p.slack = byte(6) & 0x0F;
    return p;
}

std::string upperCased(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isMarker(char c) { return c == ',' || c == '.' || c == 'X'; }

// A digit run at pos, or nothing when there is none or it exceeds 32 bits.
std::optional<std::uint32_t> digitsAt(const std::string& s, std::size_t& pos) {
    if (pos >= s.size() || !isDigit(s[pos])) return std::nullopt;
    std::uint64_t value = 0;
    for (; pos < s.size() && isDigit(s[pos]); ++pos) {
        value = value * 10 + static_cast<std::uint64_t>(s[pos] - '0');
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

struct ModelResult {
    bool valid = false;
    bool strideValid = false;
    std::vector<std::uint32_t> values;
    std::string text;  // the caller's text afterwards, when the stride was readable
};

// The list language, written out step by step and independently of the parser under test.
ModelResult model(const std::string& original, bool countMode, std::size_t capacity,
                  std::uint32_t lower, std::uint32_t upper) {
    ModelResult r;
    std::string text = upperCased(original);
    r.text = text;

    std::size_t q = text.find('Q');
    std::string body = text.substr(0, q);
    std::uint64_t stride = 1;
    if (q != std::string::npos) {
        std::size_t pos = q + 1;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negative = text[pos++] == '-';
        }
        std::optional<std::uint32_t> s = digitsAt(text, pos);
        if (!s || negative || *s == 0) return r;
        stride = *s;
    }
    r.strideValid = true;

    if (countMode) {
        std::size_t lastDigit = body.find_last_of("0123456789");
        if (lastDigit != std::string::npos) {
            std::string rest = body.substr(lastDigit + 1);
            std::size_t first = rest.find_first_not_of(' ');
            std::size_t last = rest.find_last_not_of(' ');
            if (first != std::string::npos && rest.substr(first, last - first + 1) == "..") {
                std::string bound = std::to_string(upper);
                if (text.size() + bound.size() + 1 > capacity) return r;
                std::size_t insertAt = lastDigit + 1 + first + 2;
                body.insert(insertAt, bound);
                r.text.insert(insertAt, bound);
            }
        }
    }

    auto inBounds = [&](std::uint32_t v) { return v >= lower && v <= upper; };
    std::size_t pos = 0;
    while (pos < body.size() && isMarker(body[pos])) ++pos;
    // Only commas may come before the first number.
    if (body.find_first_not_of(',') < pos) return r;
    std::optional<std::uint32_t> firstValue = digitsAt(body, pos);
    if (!firstValue || !inBounds(*firstValue)) return r;
    std::vector<std::uint32_t> list{*firstValue};
    std::uint64_t p = *firstValue;
    bool exclusion = false;

    while (true) {
        std::size_t sepStart = pos;
        while (pos < body.size() && isMarker(body[pos])) ++pos;
        if (pos == body.size()) break;
        std::string separator = body.substr(sepStart, pos - sepStart);
        std::optional<std::uint32_t> v = digitsAt(body, pos);
        if (!v || !inBounds(*v)) return r;
        if (std::size_t x = separator.find('X'); x != std::string::npos) {
            separator.erase(x, 1);
            exclusion = true;
        }
        if (separator == "..") {
            std::vector<std::uint32_t> range;
            if (*v > p) {
                for (std::uint64_t x = p + stride; x <= *v; x += stride) range.push_back(x);
            } else {
                for (std::uint64_t k = 1; k * stride <= p - *v; ++k)
                    range.push_back(p - k * stride);
            }
            if (exclusion) {
                std::sort(range.begin(), range.end());
                std::erase_if(list, [&](std::uint32_t x) {
                    return std::binary_search(range.begin(), range.end(), x);
                });
            } else {
                list.insert(list.end(), range.begin(), range.end());
            }
        } else if (separator == ",") {
            if (exclusion) {
                std::erase(list, *v);
            } else {
                list.push_back(*v);
            }
            p = *v;
        } else {
            return r;
        }
    }
    r.valid = !list.empty();
    r.values = std::move(list);
    if (!r.valid) r.values.clear();
    return r;
}

std::vector<char> buffer(const std::string& text, std::size_t capacity) {
    std::vector<char> b(capacity, '\0');
    std::memcpy(b.data(), text.data(), text.size());
    return b;
}

std::string textOf(const std::vector<char>& b) {
    return std::string(b.data(), strnlen(b.data(), b.size()));
}

}  // namespace

void fuzzSweepList(const std::uint8_t* data, std::size_t size) {
    ListParams in = decode(data, size);
    if (in.text.size() > kMaxTextLength || in.lower > in.upper) return;
    const std::size_t capacity = in.text.size() + 1 + in.slack;

    // Count mode.
    ModelResult expected = model(in.text, true, capacity, in.lower, in.upper);
    std::vector<char> counted = buffer(in.text, capacity);
    std::uint32_t index = 0;
    std::uint32_t count = listint(counted.data(), capacity, &index, in.lower, in.upper);
    FUZZ_CHECK(index == 0);
    FUZZ_CHECK(count == expected.values.size());
    FUZZ_CHECK(strnlen(counted.data(), capacity) < capacity);
    std::string after = textOf(counted);
    if (expected.valid) {
        FUZZ_CHECK(after == expected.text);
    } else if (expected.strideValid) {
        FUZZ_CHECK(after == expected.text || after == upperCased(in.text));
    }

    // listValues walks the same list in one pass and completes the text the same way.
    std::vector<char> walked = buffer(in.text, capacity);
    std::vector<std::uint32_t> values = listValues(walked.data(), capacity, in.lower, in.upper);
    FUZZ_CHECK(values == expected.values);
    FUZZ_CHECK(textOf(walked) == after);
    for (std::uint32_t v : values) FUZZ_CHECK(v >= in.lower && v <= in.upper);

    // The value API gives the same sweeps as the buffer parser with room to complete the text,
    // and an error only when that parser finds the text invalid (a list whose exclusions leave
    // nothing is a list, of no sweep).
    if (in.upper <= static_cast<std::uint32_t>(INT32_MAX)) {
        const std::size_t roomy = in.text.size() + 1 + 16;
        std::vector<char> wide = buffer(in.text, roomy);
        std::vector<std::uint32_t> reference = listValues(wide.data(), roomy, in.lower, in.upper);
        const bool valid = model(in.text, true, roomy, in.lower, in.upper).valid;
        SweepListResult parsed =
            parseSweepList(in.text, static_cast<int>(in.lower), static_cast<int>(in.upper));
        FUZZ_CHECK(parsed.sweeps == reference);
        FUZZ_CHECK((parsed.ok() && !parsed.sweeps.empty()) == valid);
        FUZZ_CHECK(parsed.ok() || parsed.sweeps.empty());
        if (parsed.error) FUZZ_CHECK(parsed.error->position <= in.text.size());
    }

    if (!expected.valid) return;

    // Index mode on the counted text: the k-th value, the same count, the text untouched.
    std::uint32_t ks[] = {1, count, count / 2 + 1, 1 + static_cast<std::uint32_t>(size) % count};
    for (std::uint32_t k : ks) {
        std::vector<char> copy = counted;
        std::uint32_t kth = k;
        FUZZ_CHECK(listint(copy.data(), capacity, &kth, in.lower, in.upper) == count);
        FUZZ_CHECK(kth == values[k - 1]);
        FUZZ_CHECK(copy == counted);
    }
    std::uint32_t beyond = count + 1;
    if (beyond != 0) {
        std::vector<char> copy = counted;
        FUZZ_CHECK(listint(copy.data(), capacity, &beyond, in.lower, in.upper) == count);
        FUZZ_CHECK(beyond == count + 1);
    }

    // Counting again finds nothing left to complete.
    std::vector<char> again = counted;
    index = 0;
    FUZZ_CHECK(listint(again.data(), capacity, &index, in.lower, in.upper) == count);
    FUZZ_CHECK(again == counted);

    // Index mode on a text never counted leaves an open range open.
    ModelResult uncounted = model(in.text, false, capacity, in.lower, in.upper);
    std::vector<char> fresh = buffer(in.text, capacity);
    std::uint32_t first = 1;
    std::uint32_t freshCount = listint(fresh.data(), capacity, &first, in.lower, in.upper);
    FUZZ_CHECK(freshCount == uncounted.values.size());
    if (uncounted.valid) FUZZ_CHECK(first == uncounted.values[0]);
    FUZZ_CHECK(textOf(fresh) == upperCased(in.text));
}
