/*
 * Removes values from a caller's array in place, by equality or by range, through one shared
 * helper.
 */
#include <algorithm>

#include "scan.h"
#include "sweeplist/sweeplist.h"

namespace {

// Entries past the returned count stay in the array with unspecified values, so callers must use
// the new count.
template <typename Pred>
uint32_t compact(uint32_t* list, uint32_t count, Pred drop) {
    return static_cast<uint32_t>(std::remove_if(list, list + count, drop) - list);
}

}  // namespace

uint32_t dropint(uint32_t* list, uint32_t count, uint32_t value) {
    return compact(list, count, [value](uint32_t x) { return x == value; });
}

uint32_t droprange(uint32_t* list, uint32_t count, [[maybe_unused]] uint32_t upper, uint32_t first,
                   uint32_t last) {
    return compact(list, count, [first, last](uint32_t x) {
        return sweeplist_detail::inRange(x, first, last, 1);
    });
}
