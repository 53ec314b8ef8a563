/*
 * Checks how a DialogSpec's page table is cut into item ranges, and how item values turn into text
 * and back. The page tests change currentPage and compare the first index and count that pageSlice
 * returns. The value tests use a Table, whose items point at its own variables, so a store through
 * the spec shows directly in those members. The last test works on single items with small buffers
 * to pin down the size limits.
 */
#include "paramdlg/field_values.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

namespace {

TEST(PageSlice, PagesFollowOneAnother) {
    // The first entry is the number of pages and the rest are items per page. Page 2 therefore
    // starts at 4 + 0 = 4, and the empty page 1 has the same start.
    uint32_t sizes[] = {3, 4, 0, 2};
    DialogSpec spec;
    spec.pageSizes = sizes;
    EXPECT_EQ(pageCount(spec), 3u);
    EXPECT_EQ(itemCount(spec), 6u);
    struct Case {
        uint8_t page;
        uint32_t first, count;
    };
    // A page at or beyond the count shows the last page.
    const Case cases[] = {{0, 0, 4}, {1, 4, 0}, {2, 4, 2}, {3, 4, 2}, {200, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.page));
        spec.currentPage = c.page;
        // 99 is no expected count, so a call that left the output unset would fail.
        uint32_t count = 99;
        EXPECT_EQ(pageSlice(spec, &count), c.first);
        EXPECT_EQ(count, c.count);
    }
}

TEST(PageSlice, OnePageAndNoTable) {
    uint32_t one[] = {1, 5};
    DialogSpec spec;
    spec.currentPage = 2;  // left from a three-page table
    uint32_t count = 99;
    EXPECT_EQ(pageSlice(spec, &count), 0u);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(pageCount(spec), 1u);
    EXPECT_EQ(itemCount(spec), 0u);
    // currentPage is still 2 here; with a single page it falls back to that page and its five
    // items.
    spec.pageSizes = one;
    EXPECT_EQ(pageSlice(spec, &count), 0u);
    EXPECT_EQ(count, 5u);
}

// One item of each kind over variables of its own.
struct Table {
    char text[kTextValueSize] = "1..";
    int32_t integer = 0;
    float real = 0;
    char choice = 'O';
    char yesNo = 'N';
    int32_t onOff = 0;
    std::vector<DialogItem> items;
    DialogSpec spec;

    // The items hold addresses of this object's members and spec points into the vector, so a
    // Table is used where it was built and items must not grow afterwards.
    Table() {
        items = {
            {text, nullptr, KindText, "text", 0, 0},
            {&integer, nullptr, KindInteger, "integer", 0, 0},
            {&real, nullptr, KindReal, "real", 0, 0},
            {&choice, "OHN", KindChoice, "Mode:On,HideInEdit,None", 0, 0},
            {&yesNo, nullptr, KindYesNo, "yes?", 0, 0},
            {&onOff, nullptr, KindSwitch, "switch", 0, 0},
        };
        spec.items = items.data();
    }
    std::string format(std::size_t index) {
        // The preset text shows when formatFieldValue leaves its output alone, as it does for a
        // choice.
        std::string out = "unchanged";
        formatFieldValue(spec, out, index);
        return out;
    }
};

TEST(FieldValues, TextForms) {
    Table t;
    t.integer = -42;
    t.real = 3.14159f;
    t.yesNo = 'y';  // only 'Y' is yes
    t.onOff = 5;
    EXPECT_EQ(t.format(0), "1..");
    EXPECT_EQ(t.format(1), "-42");
    EXPECT_EQ(t.format(2), "3.142");
    EXPECT_EQ(t.format(3), "unchanged");
    EXPECT_EQ(t.format(4), "0");
    EXPECT_EQ(t.format(5), "1");
    t.yesNo = 'Y';
    t.onOff = 0;
    EXPECT_EQ(t.format(4), "1");
    EXPECT_EQ(t.format(5), "0");
}

TEST(FieldValues, StoreNumbersAsTheCConversionsReadThem) {
    struct Case {
        const char* text;
        int32_t integer;
        float real;
        int32_t onOff;
    };
    // The integer reading stops at the first character that does not fit, so "1e3" gives 1 but
    // 1000 as a real. Values out of range end at the limits of the type. The switch follows the
    // integer reading: "0.9" reads as 0 and turns it off.
    const Case cases[] = {
        {"12", 12, 12.f, 1},
        {"1e3", 1, 1000.f, 1},
        {"1.5", 1, 1.5f, 1},
        {"-", 0, 0.f, 0},
        {"", 0, 0.f, 0},
        {"abc", 0, 0.f, 0},
        {"  -7x", -7, -7.f, 1},
        {"0.9", 0, 0.9f, 0},
        {"99999999999", INT32_MAX, 99999999999.f, 1},
        {"-99999999999", INT32_MIN, -99999999999.f, 1},
        {"1e39", 1, FLT_MAX, 1},
        {"-1e400", -1, -FLT_MAX, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Table t;
        // Starting from 77 proves that an unreadable text stores 0 instead of keeping the old
        // value.
        t.integer = t.onOff = 77;
        t.real = 77;
        for (std::size_t i = 0; i < t.items.size(); ++i) storeFieldText(t.spec, c.text, i);
        EXPECT_EQ(t.integer, c.integer);
        EXPECT_EQ(t.real, c.real);
        EXPECT_EQ(t.onOff, c.onOff);
        EXPECT_STREQ(t.text, "1..");  // the other kinds are left alone
        EXPECT_EQ(t.choice, 'O');
        EXPECT_EQ(t.yesNo, 'N');
    }
}

TEST(FieldValues, ItemTextNeverOverrunsItsBuffer) {
    char suffix[8] = "-avg";
    DialogItem item{suffix, nullptr, KindText, "Suffix", 0, 0, sizeof suffix};
    EXPECT_EQ(itemText(item), "-avg");
    // Eight bytes hold seven characters and the terminator, so the text is cut after "-averag".
    storeItemText(item, "-averaged-and-more");
    EXPECT_EQ(itemText(item), "-averag");
    EXPECT_EQ(suffix[7], '\0');
    // The explicit length carries the embedded zero into the call; the text read back ends there.
    storeItemText(item, std::string_view("a\0b", 3));
    EXPECT_EQ(itemText(item), "a");

    // A buffer without terminator reads as far as its size.
    char full[3] = {'a', 'b', 'c'};
    DialogItem unterminated{full, nullptr, KindText, "x", 0, 0, sizeof full};
    EXPECT_EQ(itemText(unterminated), "abc");
}

}  // namespace
