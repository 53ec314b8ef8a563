#pragma once
// The check of a typed field, shared by the dialog (when a field is left) and the parameter
// files (when a value is read).

#include <cstdint>
#include <string>
#include <string_view>

#include "paramdlg/dialog_spec.h"

// Longest text a number field takes; the rest is cut.
inline constexpr std::size_t kNumberTextLimit = 298;

// Whether the item takes the text as typed. A range-checked text must be a list of numbers
// within the range that fits the item's buffer; an integer or real only digits, '-', 'E', 'e'
// (and '.' for a real), within the range when there is one. On success *accepted is what the
// item stores (a list as the parser completed it). Other kinds are not typed and take any text.
bool checkFieldText(const DialogItem& item, std::string_view typed, std::string* accepted);

// Why a text was refused: "must be an integer between 1 and 20", "must be a valid list of
// numbers  between 1 and 12".
std::string fieldRule(uint32_t flags, double minimum, double maximum);
