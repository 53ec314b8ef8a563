/*
 * Decides whether typed text may become an item's value, and words the message when it may not.
 * checkFieldText chooses by kind: sweep lists go through the list parser, other text through the
 * item's rule, numbers through a character set and a range. It stores nothing; the caller gets the
 * accepted text or a reason. fieldErrorText then joins the label, the sentence from fieldRule and
 * that reason.
 */
#include "paramdlg/field_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "paramdlg/field_values.h"
#include "paramdlg/number_format.h"
#include "sweeplist/sweeplist.h"

namespace {

// Cuts a limit to a whole number that fits 32 bits, as converting a double outside that range is
// undefined: 12.7 gives 12, and -3 or NaN gives 0. The test is written as !(limit > 0) so that NaN
// is caught too.
uint32_t listBound(double limit) {
    if (!(limit > 0)) return 0;
    if (limit >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(limit);
}

}  // namespace

bool checkFieldText(const DialogItem& item, std::string_view typed, std::string* accepted,
                    std::string* why) {
    const uint32_t kind = itemKind(item);
    std::string ignored;
    // A caller may pass no why; accepted must be a real string, as it is written on success.
    if (!why) why = &ignored;
    why->clear();
    if (kind == KindText && (item.flags & FlagRange)) {
        // The parser may complete an open range in place; it gets the item's own buffer size.
        std::vector<char> list(std::max<size_t>(item.valueSize, typed.size() + 1), '\0');
        std::memcpy(list.data(), typed.data(), typed.size());
        uint32_t listIndex = listBound(item.minimum);
        if (listint(list.data(), list.size(), &listIndex, listBound(item.minimum),
                    listBound(item.maximum)) == 0) {
            // Where and why, from the same parser; a list that only names no sweep has neither.
            auto bound = [](double limit) {
                // This parser takes int limits, so the bound is also held to INT32_MAX.
                return static_cast<int>(std::min<uint32_t>(listBound(limit), INT32_MAX));
            };
            // Parses the typed text again, not the buffer, which listint may have changed.
            // Positions count from 0 and are shown from 1.
            const SweepListResult parsed =
                parseSweepList(typed, bound(item.minimum), bound(item.maximum));
            if (parsed.error)
                *why = "at character " + std::to_string(parsed.error->position + 1) + ": " +
                       parsed.error->message;
            return false;
        }
        // A list that would not fit the value could not be kept as typed.
        if (std::strlen(list.data()) + 1 > item.valueSize) {
            *why = "the list is too long";
            return false;
        }
        *accepted = list.data();
        return true;
    }
    // The rule returns an empty string for good text, otherwise the reason.
    if (kind == KindText && item.textRule) {
        *why = item.textRule(typed);
        if (!why->empty()) return false;
        *accepted = typed;
        return true;
    }
    if (kind == KindInteger || kind == KindReal) {
        // Cut before the checks, so the accepted text is exactly the text that was checked.
        std::string text(typed.substr(0, std::min(typed.size(), kNumberTextLimit)));
        const std::string_view allowed = kind == KindReal ? "01234567890-Ee." : "01234567890-Ee";
        if (text.find_first_not_of(allowed) != std::string::npos) return false;
        // Both limits are allowed values. An empty field counts as 0 and so passes only when the
        // range includes 0.
        if (item.flags & FlagRange) {
            const double number =
                kind == KindReal ? leadingReal(text) : static_cast<double>(leadingInteger(text));
            if (number < item.minimum || number > item.maximum) return false;
        }
        *accepted = std::move(text);
        return true;
    }
    *accepted = typed;
    return true;
}

std::string fieldRule(uint32_t flags, double minimum, double maximum) {
    const uint32_t kind = flags & kKindMask;
    std::string text = "must be a";
    if (kind == KindReal) text += " number";
    // Completes "must be a" to "must be an integer".
    if (kind == KindInteger) text += "n integer";
    if (flags & FlagRange) {
        if (kind == KindText) text += " valid list of numbers ";
        text += " between " + formatNumber(static_cast<float>(minimum), 4) + " and " +
                formatNumber(static_cast<float>(maximum), 4);
    }
    return text;
}

std::string fieldErrorText(std::string_view label, uint32_t flags, double minimum, double maximum,
                           std::string_view why) {
    std::string text(label);
    text += "\n";
    // Text without a range has no general rule to quote, so its own reason stands alone under the
    // label.
    if ((flags & kKindMask) == KindText && !(flags & FlagRange) && !why.empty())
        return text + std::string(why);
    text += fieldRule(flags, minimum, maximum) + "!";
    if (!why.empty()) text += "\n" + std::string(why);
    return text;
}
