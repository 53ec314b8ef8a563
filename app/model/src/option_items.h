#pragma once
// Option dialog items over option fields.

#include <array>
#include <cstdint>

#include "combine/suffix_rule.h"
#include "paramdlg/dialog_spec.h"

inline DialogItem yesNoItem(char& value, const char* label) {
    DialogItem item;
    item.value = &value;
    item.flags = KindYesNo;
    item.label = label;
    return item;
}

inline DialogItem rangeItem(int32_t& value, const char* label, int32_t minimum, int32_t maximum) {
    DialogItem item;
    item.value = &value;
    item.flags = KindInteger | FlagRange;
    item.label = label;
    item.minimum = minimum;
    item.maximum = maximum;
    return item;
}

template <size_t N>
DialogItem textItem(std::array<char, N>& value, const char* label) {
    DialogItem item;
    item.value = value.data();
    item.flags = KindText;
    item.label = label;
    item.valueSize = N;
    return item;
}

// An output suffix: typed or read from a file, it passes the rule the planner applies.
template <size_t N>
DialogItem suffixItem(std::array<char, N>& value, const char* label) {
    DialogItem item = textItem(value, label);
    item.textRule = suffixRefusal;
    return item;
}
