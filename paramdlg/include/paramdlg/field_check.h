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
// within the range that fits the item's buffer; a text with its own rule must pass it; an
// integer or real only digits, '-', 'E', 'e' (and '.' for a real), within the range when there
// is one. On success *accepted is what the item stores (a list as the parser completed it).
// Other kinds are not typed and take any text. On failure *why, when given, holds what the rule
// of the kind does not say: where a list goes wrong ("at character 1: ..."), or the item's own
// rule's reason; it is empty for a number.
bool checkFieldText(const DialogItem& item, std::string_view typed, std::string* accepted,
                    std::string* why = nullptr);

// Why a text was refused: "must be an integer between 1 and 20", "must be a valid list of
// numbers  between 1 and 12".
std::string fieldRule(uint32_t flags, double minimum, double maximum);

// The "Parameter Error" box's text for a refused field: its label, the rule of its kind with
// "!", and the why of checkFieldText on a line of its own; an item with a rule of its own gives
// its label and that rule's reason.
std::string fieldErrorText(std::string_view label, uint32_t flags, double minimum, double maximum,
                           std::string_view why);
