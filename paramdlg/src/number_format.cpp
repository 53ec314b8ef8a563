/*
 * Turns floats into text that fits a given column width, choosing between plain and exponent
 * notation. One helper yields the leading digits and a decimal exponent, the width loop picks the
 * notation from that exponent, and a result that is too wide is tried again with one digit fewer.
 * The shorter forms build on the fixed-width one: first the padding goes, then zeros that carry no
 * value. The string helpers at the end change their argument in place.
 */
#include "paramdlg/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Enough digits to hold the exact decimal expansion of any float (2^-149 has 105).
constexpr int kExactDigits = 120;

// The point stands before the first digit, so 123.4 with four digits is "1234" with exponent 3,
// and 0.05 with one digit is "5" with exponent -1.
struct Digits {
    std::string digits;  // n significant digits of |x|
    int exponent = 0;    // |x| = 0.d1d2...dn * 10^exponent
};

// The n leading digits of |x|, rounded half away from zero on the exact value of x.
Digits significantDigits(float x, int n) {
    Digits d;
    if (x == 0) {
        d.digits.assign(static_cast<std::size_t>(n), '0');
        return d;
    }
    char text[kExactDigits + 16];
    auto result = std::to_chars(text, text + sizeof text, std::fabs(static_cast<double>(x)),
                                std::chars_format::scientific, kExactDigits);
    std::string_view all(text, static_cast<std::size_t>(result.ptr - text));
    std::size_t e = all.find('e');
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
    std::from_chars(all.data() + e + (all[e + 1] == '+' ? 2 : 1), all.data() + all.size(),
                    exponent);
    std::string exact;
    exact += all[0];
    exact.append(all.substr(2, e - 2));  // skip the point

    std::string& out = d.digits;
    out = exact.substr(0, std::min(exact.size(), static_cast<std::size_t>(n)));
    out.resize(static_cast<std::size_t>(n), '0');
    d.exponent = exponent + 1;
    // One digit is enough to decide, because the expansion is exact. For 9.996 and n = 3 the
    // digits "999" are followed by 6, so all become 0, the first becomes 1 and the exponent goes
    // from 1 to 2, giving 10.0.
    if (static_cast<std::size_t>(n) < exact.size() && exact[static_cast<std::size_t>(n)] >= '5') {
        int i = n - 1;
        for (; i >= 0 && out[static_cast<std::size_t>(i)] == '9'; --i)
            out[static_cast<std::size_t>(i)] = '0';
        if (i >= 0) {
            ++out[static_cast<std::size_t>(i)];
        } else {
            out[0] = '1';  // 9.99.. carried into a new leading digit
            ++d.exponent;
        }
    }
    return d;
}

std::string exponential(const Digits& d, bool negative, int n) {
    std::string s;
    if (negative) s += '-';
    s += d.digits[0];
    if (n > 1) {
        s += '.';
        s.append(d.digits, 1, std::string::npos);
    }
    s += 'e';
    s += std::to_string(d.exponent - 1);
    return s;
}

std::string plain(const Digits& d, bool negative, int n, int w, int point) {
    const int e = d.exponent;
    const int lead = std::min(point - e, point - 1);
    std::string s(static_cast<std::size_t>(std::max(lead, 0)), ' ');
    if (negative) {
        if (s.empty())
            s += '-';  // no room: the text grows past w and the caller retries
        else
            s.back() = '-';
    }
    if (e < 1) {
        s += "0.";
        s.append(static_cast<std::size_t>(-e), '0');
        s += d.digits;
    } else {
        for (int i = 0; i < n || i < e; ++i) {
            if (i == e) s += '.';
            s += i < n ? d.digits[static_cast<std::size_t>(i)] : '0';
        }
    }
    if (static_cast<int>(s.size()) < w) s.append(static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

std::string nonFinite(float x, int w) {
    std::string s = std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
    if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

}  // namespace

std::string formatFixedWidth(float x, int n, int w) {
    if (w < 0) w = 0;
    if (!std::isfinite(x)) return nonFinite(x, w);
    // Each pass rounds again from x itself, so an already rounded digit is never rounded twice.
    // With n = 6 and w = 6, 123.456 takes 7 characters, and the next pass gives "123.46".
    for (; n >= 1; --n) {
        Digits d = significantDigits(x, n);
        const int e = d.exponent;
        const bool negative = x < 0;
        const int s = negative ? 1 : 0;
        std::string text;
        if (e < 1) {
            // Plain text below 1 takes 2 - e + n characters plus the sign, so this asks whether it
            // would pass w.
            if (e < n + 2 - w + s)
                text = exponential(d, negative, n);
            else
                text = plain(d, negative, n, w, w + e - n - 1);
        } else {
            if (e > w - s)
                text = exponential(d, negative, n);
            else
                text = plain(d, negative, n, w, e >= n ? w : w + e - n - 1);
        }
        if (static_cast<int>(text.size()) <= w) {
            text.insert(0, static_cast<std::size_t>(w) - text.size(), ' ');
            return text;
        }
    }
    return std::string(static_cast<std::size_t>(w), '*');
}

std::string formatTrimmed(float x, int n) {
    // Sign, point, 'e' and a three-character exponent such as -45 need six places beside the n
    // digits.
    std::string text = formatFixedWidth(x, n, n + 6);
    trimSpaces(text);
    return text;
}

std::string formatNumber(float x, int n) {
    if (std::fabs(static_cast<double>(x)) < 1e-35) x = 0;
    std::string t = formatTrimmed(x, n);
    if (x == 0) return "0";
    // Zeros are taken from in front of the 'e', so those of the exponent stay: "1.500e-7" becomes
    // "1.5e-7".
    if (std::size_t e = t.find('e'); e != std::string::npos) {
        while (e > 0 && t[e - 1] == '0') deleteChar(t, --e);
        if (e > 0 && t[e - 1] == '.') deleteChar(t, e - 1);
    } else if (t.find('.') != std::string::npos) {
        while (!t.empty() && t.back() == '0') t.pop_back();
        if (!t.empty() && t.back() == '.') t.pop_back();
    }
    return t;
}

void insertChar(std::string& text, std::size_t position, char c) {
    text.insert(std::min(position, text.size()), 1, c);
}

void deleteChar(std::string& text, std::size_t position) {
    if (position < text.size()) text.erase(position, 1);
}

void trimSpaces(std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(end + 1);
    text.erase(0, text.find_first_not_of(' '));
}
