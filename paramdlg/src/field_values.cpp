/*
 * Converts between item values and field text, and works out which items belong to a page. Each
 * item points at a variable of the caller whose type follows from its kind, so formatFieldValue
 * and storeFieldText choose the cast by itemKind. Text is stored by storeItemText instead, within
 * valueSize. Numbers that were typed are cut or clamped to their type rather than refused; range
 * checks are done elsewhere.
 */
#include "paramdlg/field_values.h"

#include <locale.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "paramdlg/number_format.h"

namespace {

// The same characters as isspace in the "C" locale: the space, and tab to carriage return.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#ifndef _WIN32
// Created once and kept, so that strtod_l reads "1.5" with a point even when the program has set a
// locale with a decimal comma.
locale_t cLocale() {
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}
#endif

}  // namespace

// A missing or empty table still counts as one page, so the result is never 0.
uint32_t pageCount(const DialogSpec& spec) {
    return spec.pageSizes && spec.pageSizes[0] > 0 ? spec.pageSizes[0] : 1;
}

uint32_t itemCount(const DialogSpec& spec) {
    if (!spec.pageSizes) return 0;
    uint32_t total = 0;
    for (uint32_t p = 1; p <= spec.pageSizes[0]; ++p) total += spec.pageSizes[p];
    return total;
}

// Returns the index of the page's first item. With pageSizes {3, 4, 6, 5}, page 1 gives first 4
// and count 6; a currentPage of 7 is taken as the last page, with first 10 and count 5. Without a
// table both are 0.
uint32_t pageSlice(const DialogSpec& spec, uint32_t* count) {
    uint32_t pages = spec.pageSizes ? spec.pageSizes[0] : 0;
    uint32_t page = std::min<uint32_t>(spec.currentPage, pages > 0 ? pages - 1 : 0);
    uint32_t first = 0;
    for (uint32_t p = 0; p < page; ++p) first += spec.pageSizes[p + 1];
    if (count) *count = page < pages ? spec.pageSizes[page + 1] : 0;
    return first;
}

// Reads blanks, a sign and digits and stops at the first other character: "12abc" is 12, and text
// without digits is 0.
int32_t leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at 2147483648 keeps long input from overflowing and still leaves room for
        // INT32_MIN; the clamp below brings a positive value back to 2147483647.
        magnitude = std::min<int64_t>(magnitude * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
    }
    int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double leadingReal(std::string_view text) {
    // strtod needs a NUL at the end, which a string_view does not promise.
    std::string copy(text.substr(0, std::min(text.find('\0'), text.size())));
#ifdef _WIN32
    // MinGW's own C99 strtod (hexadecimal, inf, nan as on Linux); the program never leaves the
    // "C" locale there.
    return __mingw_strtod(copy.c_str(), nullptr);
#else
    return strtod_l(copy.c_str(), nullptr, cLocale());
#endif
}

float toItemReal(double value) {
    // clamp would let NaN through, so it becomes 0 here; 1e300 and infinity end up as FLT_MAX.
    if (std::isnan(value)) return 0;
    return static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
}

void formatFieldValue(const DialogSpec& spec, std::string& text, std::size_t index) {
    const DialogItem& item = spec.items[index];
    // Leaves text as it was, so a caller that reuses a string has to clear it first.
    if (!item.value) return;
    switch (itemKind(item)) {
        case KindText:
            text = itemText(item);
            break;
        case KindInteger:
            text = std::to_string(*static_cast<const int32_t*>(item.value));
            break;
        case KindReal:
            text = formatNumber(*static_cast<const float*>(item.value), 4);
            break;
        case KindSwitch:
            text = *static_cast<const int32_t*>(item.value) != 0 ? "1" : "0";
            break;
        case KindYesNo:
            text = *static_cast<const char*>(item.value) == 'Y' ? "1" : "0";
            break;
        default:
            break;
    }
}

void storeFieldText(DialogSpec& spec, std::string_view text, std::size_t index) {
    const DialogItem& item = spec.items[index];
    if (!item.value) return;
    switch (itemKind(item)) {
        case KindSwitch:
            *static_cast<int32_t*>(item.value) = leadingInteger(text) != 0 ? 1 : 0;
            break;
        case KindInteger:
            *static_cast<int32_t*>(item.value) = leadingInteger(text);
            break;
        case KindReal:
            *static_cast<float*>(item.value) = toItemReal(leadingReal(text));
            break;
        // Other kinds, text among them, are left unchanged.
        default:
            break;
    }
}

void storeItemText(const DialogItem& item, std::string_view text) {
    if (!item.value || item.valueSize == 0) return;
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // One byte is kept for the NUL: a valueSize of 8 holds at most 7 characters, and longer text
    // is cut.
    std::size_t n = std::min<std::size_t>(text.size(), item.valueSize - 1);
    char* buffer = static_cast<char*>(item.value);
    // memmove, because the text may be a view into this same buffer, such as itemText returns.
    std::memmove(buffer, text.data(), n);
    buffer[n] = '\0';
}

// The result is a view into the item's buffer, not a copy, and changes with it. The length search
// stops at valueSize if there is no NUL.
std::string_view itemText(const DialogItem& item) {
    if (!item.value) return {};
    const char* buffer = static_cast<const char*>(item.value);
    return {buffer, strnlen(buffer, item.valueSize)};
}
