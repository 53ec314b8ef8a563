/*
 * Exercises a sweep-list parser through two entry points: buffer functions that work on the
 * caller's text in place, and parseSweepList, which returns either sweeps or an error with a
 * position. Most tests walk a table of texts and expected results. The buffer tables go through
 * evaluate, which counts first and then asks for the values one by one, so that the two modes
 * check each other. Another test runs both parsers on the same texts and compares their values and
 * completed text.
 */
#include "sweeplist/sweeplist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Values = std::vector<uint32_t>;

// An invalid text and a list whose values were all excluded look the same here, since both give
// count 0.
struct ListCase {
    const char* text;
    Values expected;  // empty: count 0
    uint32_t upper = 20;
};

// Count mode, then every k in index mode on the (possibly completed) text; both must agree.
Values evaluate(char* buffer, size_t capacity, uint32_t lower, uint32_t upper) {
    // Index 0 selects count mode. This call must come first because it writes the missing end of
    // an open range into the buffer: "5.." becomes "5..20" and counts 16, while index mode on the
    // raw text would count 1.
    uint32_t index = 0;
    uint32_t count = listint(buffer, capacity, &index, lower, upper);
    EXPECT_EQ(index, 0u);
    Values values;
    for (uint32_t k = 1; k <= count; ++k) {
        // The index is both input and output: it goes in as the 1-based k and comes back as the
        // k-th value, so it is set again on each pass.
        index = k;
        EXPECT_EQ(listint(buffer, capacity, &index, lower, upper), count);
        values.push_back(index);
    }
    return values;
}

// Both ends are included and from > to gives an empty list. The end must stay below UINT32_MAX, or
// x <= to could not become false.
Values range(uint32_t from, uint32_t to) {
    Values v;
    for (uint32_t x = from; x <= to; ++x) v.push_back(x);
    return v;
}

Values concat(Values a, const Values& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ListInt, YieldsTheValuesOfTheText) {
    // Less obvious rows: in "1..3..5" the second range starts from 1 again without repeating it,
    // giving 1,2,3 and then 2,3,4,5. X stays in force over later commas, so "1..20,X5,9" loses 9
    // too. A stride thins the whole list: 1..20 by 2 is the odd numbers, and without 1..9 that
    // leaves 11 to 19. Items after a stride add nothing, as in "1..4Q2,9". Rows near 4294967295
    // check that a 32-bit step cannot wrap round: 4294967294 + 4 would become 2.
    const ListCase cases[] = {
        {"1..5", {1, 2, 3, 4, 5}},
        {"5..1", {5, 4, 3, 2, 1}},
        {"3,1,2", {3, 1, 2}},
        {"7", {7}},
        {"1..10Q2", {1, 3, 5, 7, 9}},
        {"1..10Q3", {1, 4, 7, 10}},
        {"10..1Q3", {10, 7, 4, 1}},
        {"1..10Q+2", {1, 3, 5, 7, 9}},
        {"1..20,X5..8", concat(range(1, 4), range(9, 20))},
        {"1..20,X5", concat(range(1, 4), range(6, 20))},
        {"1..20X,5", concat(range(1, 4), range(6, 20))},
        {"1..20,X5,9", concat(concat(range(1, 4), range(6, 8)), range(10, 20))},
        {"1..20,X1..9Q2", {11, 13, 15, 17, 19}},
        {"1..10q2", {1, 3, 5, 7, 9}},
        {"1..3..5", {1, 2, 3, 2, 3, 4, 5}},
        {"3..3", {3}},
        {"1..5,", range(1, 5)},
        {"1..5,X", range(1, 5)},
        {",5", {5}},
        {",,5..7", {5, 6, 7}},
        {",.X5", {}},
        {"X1..3", {}},
        {"x1..3", {}},
        {"..3", {}},
        {"...3", {}},
        {".5", {}},
        {",X5", {}},
        {"X..3", {}},
        {"..X3", {}},
        {"1..4Q2,9", {1, 3}},
        {"1,1,1", {1, 1, 1}},
        {"0005", {5}},
        {"5,X5", {}},
        {"1,2,X1..2", {}},
        {"1.5", {}},
        {"1 ..5", {}},
        {" 1", {}},
        {"0..4", {}},
        {"1..21", {}},
        {"", {}},
        {"X", {}},
        {"1X5", {}},
        {"1..20,XX5", {}},
        {"1...5", {}},
        {"1,,5", {}},
        {"1;5", {}},
        {"1..5Q", {}},
        {"1..5Q0", {}},
        {"1..5Q-1", {}},
        {"1..5QX", {}},
        {"1..5Q4294967296", {}},
        {"Q2", {}},
        {"4294967296", {}, UINT32_MAX},
        {"99999999999999999999", {}, UINT32_MAX},
        {"4294967295", {4294967295u}, UINT32_MAX},
        {"4294967290..4294967295Q4", {4294967290u, 4294967294u}, UINT32_MAX},
        {"5..1Q4294967295", {5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh, writable copy for each case, with room for a completed range end.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        EXPECT_EQ(evaluate(buffer, sizeof buffer, 1, c.upper), c.expected);
    }
}

TEST(ListInt, UpperCasesAndCompletesTheCallersText) {
    struct Case {
        const char* text;
        const char* after;
        uint32_t count;
    };
    // The end is inserted at the open range, not appended: "5..q2" becomes "5..20Q2", whose values
    // 5, 7, ... 19 make 8. "0.." is completed although 0 lies below the lower bound and the count
    // is 0.
    const Case cases[] = {
        {"1..10q2", "1..10Q2", 5},
        {"1..20,x5", "1..20,X5", 19},
        {"5..", "5..20", 16},
        {"5..q2", "5..20Q2", 8},
        {"1..5,7..", "1..5,7..20", 19},
        {"1..5,x3..", "1..5,X3..20", 2},
        {"0..", "0..20", 0},
        {"..", "..", 0},
        {"5.", "5.", 1},
        {"5...", "5...", 1},
        {"1..5Q2,9", "1..5Q2,9", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s", c.text);
        uint32_t index = 0;
        EXPECT_EQ(listint(buffer, &index, 1, 20), c.count);
        EXPECT_STREQ(buffer, c.after);
    }
}

TEST(ListInt, IndexModeDoesNotCompleteAnOpenRange) {
    char buffer[16] = "5..";
    // With a nonzero index the open range is read as its start alone, hence a count of 1 rather
    // than 16.
    uint32_t index = 1;
    EXPECT_EQ(listint(buffer, &index, 1, 20), 1u);
    EXPECT_EQ(index, 5u);
    EXPECT_STREQ(buffer, "5..");
}

TEST(ListInt, ACompletionThatDoesNotFitIsRefusedAndNothingIsWritten) {
    // Six bytes are just enough for the five characters of "5..20" and the terminator. A null
    // index also means count mode.
    char exact[6] = "5..";
    EXPECT_EQ(listint(exact, nullptr, 1, 20), 16u);
    EXPECT_STREQ(exact, "5..20");

    // The stated capacity is 5, one short of what "5..20" needs. The z is the last byte inside it
    // and the # bytes lie beyond, so a partial write or an overrun would both show.
    char guard[8] = {'5', '.', '.', '\0', 'z', '#', '#', '#'};
    EXPECT_EQ(listint(guard, 5, nullptr, 1, 20), 0u);
    // The explicit length 8 keeps the embedded NUL and the bytes after it in the comparison.
    EXPECT_EQ(std::string(guard, sizeof guard), std::string("5..\0z###", 8));
}

TEST(ListInt, ATextWithoutTerminatorInItsBufferIsInvalid) {
    char buffer[4] = {'1', '.', '.', '3'};
    EXPECT_EQ(listint(buffer, sizeof buffer, nullptr, 1, 20), 0u);
}

TEST(ListInt, KThValueBeyondTheCountLeavesTheIndexAlone) {
    char buffer[] = "1..3";
    // There are three values, so k = 4 has no answer. The return value is still the count, and a
    // caller must compare k with it, because an untouched index can look like a value.
    uint32_t index = 4;
    EXPECT_EQ(listint(buffer, &index, 1, 20), 3u);
    EXPECT_EQ(index, 4u);
}

TEST(ListInt, ListsLongerThanTheBoundsSpanGrow) {
    std::string text = "1..20";
    // 51 copies of 20 values make 1020, far more than the 20 distinct values within the bounds, so
    // storage cannot be sized from the bounds alone.
    for (int i = 0; i < 50; ++i) text += ",1..20";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    auto values = listValues(buffer.data(), buffer.size(), 1, 20);
    ASSERT_EQ(values.size(), 51u * 20u);
    EXPECT_EQ(values.back(), 20u);
    EXPECT_EQ(listint(buffer.data(), buffer.size(), nullptr, 1, 20), 51u * 20u);
}

TEST(ListInt, LargeExclusionsStayLinear) {
    // The descending exclusion removes 1 to 500000 and leaves 500001 to 1000000. No time is
    // asserted; a separate pass over the list for each excluded number would show as a very slow
    // run.
    char buffer[64] = "1..1000000,X500000..1";
    auto values = listValues(buffer, 1, 1000000);
    ASSERT_EQ(values.size(), 500000u);
    EXPECT_EQ(values.front(), 500001u);
}

// Every short text over the list alphabet: the parser terminates, count and index modes agree,
// values lie in the bounds, index mode leaves the text alone and a second count changes nothing.
TEST(ListInt, EveryShortTextIsHandledConsistently) {
    const std::string alphabet = "120,.XQ -";
    std::string text;
    // One alphabet index per character, counted up like an odometer whose first position turns
    // fastest. Length 0 gives one pass with the empty text.
    std::vector<size_t> digits;
    for (size_t length = 0; length <= 5; ++length) {
        digits.assign(length, 0);
        for (;;) {
            text.clear();
            for (size_t d : digits) text += alphabet[d];

            // Index mode gets its own copy, since evaluate below may complete the text it is
            // given.
            char indexed[32];
            std::snprintf(indexed, sizeof indexed, "%s", text.c_str());
            uint32_t index = 1;
            listint(indexed, &index, 1, 12);
            ASSERT_EQ(text, indexed);

            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
            Values values = evaluate(buffer, sizeof buffer, 1, 12);
            for (uint32_t v : values) ASSERT_TRUE(v >= 1 && v <= 12) << text;
            // Taken after evaluate has completed the text, so the comparison below shows that
            // parsing it again changes nothing.
            std::string completed = buffer;
            ASSERT_EQ(listValues(buffer, 1, 12), values) << text;
            ASSERT_EQ(completed, buffer) << text;

            // Carry step: a position that reaches the alphabet's size returns to 0 and the next
            // one advances. With length 2, {8,0} becomes {0,1}, while {8,8} wraps fully, leaves i
            // at 2 and ends this length.
            size_t i = 0;
            while (i < length && ++digits[i] == alphabet.size()) digits[i++] = 0;
            if (i == length) break;
        }
    }
}

TEST(ListChar, ClassesCharacters) {
    for (int c = 0; c < 256; ++c) {
        // Digits are 1, list marks and the terminator 0, anything else -1. Lower-case q and x fall
        // under -1 even though listint accepts them.
        int expected = -1;
        if (c >= '0' && c <= '9') expected = 1;
        if (c == ',' || c == '.' || c == 'Q' || c == 'X' || c == 0) expected = 0;
        EXPECT_EQ(listchar(c), expected) << c;
    }
}

TEST(FindInt, ReadsTheFirstNumberAfterMarkers) {
    struct Case {
        const char* text;
        uint32_t value;
        ptrdiff_t next;  // -1: not written
    };
    const Case cases[] = {
        {"12,3", 12, 2},
        {"..X,7Q", 7, 5},
        {"", 0, -1},
        {",.", 0, -1},
        {"a1", 0, -1},
        {",a1", 0, -1},
        {"4294967295", UINT32_MAX, 10},
        {"4294967296", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from null makes an unwritten pointer visible, which is how a failed read (value
        // 0) is recognised. In "..X,7Q" four markers are skipped, 7 is read at offset 4 and next
        // points to offset 5.
        const char* next = nullptr;
        EXPECT_EQ(findint(c.text, &next), c.value);
        EXPECT_EQ(next ? next - c.text : -1, c.next);
    }
}

TEST(DropInt, RemovesEveryOccurrenceKeepingOrder) {
    uint32_t list[] = {3, 1, 3, 2, 3};
    uint32_t count = dropint(list, 5, 3);
    // The survivors are moved to the front of the same array; just the first count elements are
    // meaningful afterwards.
    EXPECT_EQ(Values(list, list + count), (Values{1, 2}));
    EXPECT_EQ(dropint(list, count, 9), 2u);
}

TEST(DropRange, RemovesTheRangeValuesButNotItsStart) {
    struct Case {
        uint32_t first, last;
        Values expected;
    };
    // The start is kept wherever it occurs: 3..5 removes each 4 and 5 but leaves both 3s, and 5..3
    // removes 4 and 3 but leaves both 5s. So 4..4 removes nothing, and 0..20 empties the list
    // because 0 is not in it.
    const Case cases[] = {
        {3, 5, {1, 2, 3, 6, 3, 7}},
        {5, 3, {1, 2, 5, 6, 5, 7}},
        {4, 4, {1, 2, 3, 4, 5, 6, 5, 4, 3, 7}},
        {0, 20, {}},
    };
    for (const auto& c : cases) {
        Values list = {1, 2, 3, 4, 5, 6, 5, 4, 3, 7};
        uint32_t count =
            droprange(list.data(), static_cast<uint32_t>(list.size()), 20, c.first, c.last);
        EXPECT_EQ(Values(list.begin(), list.begin() + count), c.expected)
            << c.first << ".." << c.last;
    }
}

}  // namespace

struct ParseCase {
    const char* text;
    int first;
    int last;
    Values sweeps;
    // A 0-based offset into the text: in "1..25" the error is at 3, where the 25 begins.
    std::size_t errorAt;  // npos: no error
    const char* why = "";
};

constexpr std::size_t kNoError = std::string::npos;

TEST(ParseSweepList, GivesTheSweepsOrTheErrorWithItsPosition) {
    // "1,X1" is a valid list that happens to be empty, unlike "", which is an error. The suggested
    // texts are built from the bounds and the input: ",X5.." within 1..8 drops the leading comma,
    // gains "1..8," and has its open end filled with 8. A number out of bounds takes precedence
    // over that advice, as "X0..3" shows.
    const ParseCase cases[] = {
        {"1..5", 1, 20, {1, 2, 3, 4, 5}, kNoError},
        {"3..", 1, 6, {3, 4, 5, 6}, kNoError},
        {"1..10q2", 1, 20, {1, 3, 5, 7, 9}, kNoError},
        {"1,X1", 1, 20, {}, kNoError},
        {"", 1, 20, {}, 0, "a sweep number is missing"},
        {"1..25", 1, 20, {}, 3, "sweep 25 is not within 1..20"},
        {"1,2;3", 1, 20, {}, 3, "';' is not allowed in a sweep list"},
        {"1.2", 1, 20, {}, 1, "'.' is not a separator"},
        {"1..5Q0", 1, 20, {}, 4, "Q needs a positive whole stride"},
        {"1,99999999999", 1, 20, {}, 2, "the number is too large"},
        {"X1..3",
         1,
         10,
         {},
         0,
         "an exclusion needs the sweeps it excludes from: write 1..10,X1..3"},
        {"x1..9q2",
         1,
         10,
         {},
         0,
         "an exclusion needs the sweeps it excludes from: write 1..10,X1..9Q2"},
        {",X5..", 1, 8, {}, 1, "an exclusion needs the sweeps it excludes from: write 1..8,X5..8"},
        {"X..3", 1, 10, {}, 0, "an exclusion needs the sweeps it excludes from: write 1..10,X1..3"},
        {"X1", 1, 1, {}, 0, "an exclusion needs the sweeps it excludes from: write 1,X1"},
        {"..3", 1, 10, {}, 0, "a range needs the sweep it starts from: write 1..3"},
        {",...3,7", 1, 10, {}, 1, "a range needs the sweep it starts from: write 1..3,7"},
        {".5", 1, 10, {}, 0, "a list begins with a sweep number: write 5"},
        {"X0..3", 1, 10, {}, 1, "sweep 0 is not within 1..10"},
        {"X", 1, 10, {}, 1, "a sweep number is missing"},
        {",5", 1, 10, {5}, kNoError},
        {"1", 1, 0, {}, 0, "there are no sweeps to choose from"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        SweepListResult result = parseSweepList(c.text, c.first, c.last);
        EXPECT_EQ(result.sweeps, c.sweeps);
        if (c.errorAt == kNoError) {
            EXPECT_TRUE(result.ok());
        } else {
            // Stops the test here if there is no error, because the next lines dereference it.
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->position, c.errorAt);
            EXPECT_EQ(result.error->message, c.why);
        }
    }
}

TEST(ParseSweepList, RefusesANulInsideTheText) {
    // The literal is split because "\02" would be read as a single octal escape. The length 4 is
    // given so that the view does not end at the NUL.
    SweepListResult result = parseSweepList(std::string_view("1,\0"
                                                             "2",
                                                             4),
                                            1, 20);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->position, 2u);
}

TEST(ParseSweepList, AgreesWithTheBufferParser) {
    const char* texts[] = {
        "1..20,X5..8", "20..1Q3", "5..",        "1..3..5", "X",   "1,,2", "7,x7,8", "1..20,X1..9Q2",
        "2..q2",       "0..3",    "4294967295", "X1..3",   "..3", ".5",   ",5",     ",X5.."};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        char buffer[64] = {};
        std::strcpy(buffer, text);
        Values expected = listValues(buffer, 1, 20);
        uint32_t index = 0;
        // Counting gets a separate raw copy, because listValues may already have completed the
        // text in buffer.
        char counted[64] = {};
        std::strcpy(counted, text);
        const bool valid = listint(counted, &index, 1, 20) > 0;
        SweepListResult result = parseSweepList(text, 1, 20);
        EXPECT_EQ(result.sweeps, expected);
        // A count of 0 covers both invalid texts and lists emptied by exclusion, such as "7,x7,8"
        // without its 8, so nothing is asserted about ok() in that case.
        if (valid || !expected.empty()) {
            EXPECT_TRUE(result.ok());
        }
        // The text a caller shows again is the one the buffer parser leaves in place.
        if (result.ok()) {
            EXPECT_EQ(result.completed, buffer);
        }
    }
}

TEST(DescribeSweepListError, NamesTheTextThePlaceAndTheReason) {
    SweepListResult result = parseSweepList("1..25", 1, 20);
    ASSERT_TRUE(result.error);
    // The message counts characters from 1, so position 3 is reported as character 4.
    EXPECT_EQ(describeSweepListError("1..25", *result.error),
              "invalid sweep list \"1..25\" at character 4: sweep 25 is not within 1..20");
}
