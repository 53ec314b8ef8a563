#pragma once
// Pages of an item table and the text forms of item values, shared by the dialog pages, the
// field checks and the parameter files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "paramdlg/dialog_spec.h"

// Number of pages of the installed table (at least 1) and the number of items on all of them.
uint32_t pageCount(const DialogSpec& spec);
uint32_t itemCount(const DialogSpec& spec);

// Table index of the first item of page currentPage and, in *count, the page's item count.
// A currentPage at or beyond the page count is taken as the last page.
uint32_t pageSlice(const DialogSpec& spec, uint32_t* count);

// The text form of item index: KindText its text, KindInteger decimal, KindReal formatNumber
// with 4 digits, KindSwitch and KindYesNo "1"/"0". KindChoice leaves text as it was.
void formatFieldValue(const DialogSpec& spec, std::string& text, std::size_t index);

// Stores a text into a numeric item: KindSwitch 1 when the text reads as a non-zero integer,
// KindInteger the leading integer (0 when none), KindReal the leading real as a float. Other
// kinds are left alone.
void storeFieldText(DialogSpec& spec, std::string_view text, std::size_t index);

// The leading number of a text as the C conversions atoi and atof read it (leading blanks, a
// sign, digits; 0 when there is none), independent of the locale. leadingInteger saturates at the
// int32 limits; leadingReal gives +-HUGE_VAL on overflow.
int32_t leadingInteger(std::string_view text);
double leadingReal(std::string_view text);
// A real as a KindReal item holds it: beyond the float range it is the largest float of its sign,
// a NaN is 0.
float toItemReal(double value);

// Copies text into a KindText item's buffer, cut to what the buffer holds.
void storeItemText(const DialogItem& item, std::string_view text);
// The text of a KindText item's buffer.
std::string_view itemText(const DialogItem& item);
