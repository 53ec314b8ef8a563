#include "field_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldText, StopsAtNulTrimsBlanksAndConvertsTheCodePage) {
    struct Case {
        std::string field;
        std::string text;
    } cases[] = {
        {"Im        ", "Im"},
        {std::string("a1,b2\0\0\0", 8), "a1,b2"},
        {"  lead", "  lead"},
        {"\x80 \xB5V \xE9", "\xE2\x82\xAC \xC2\xB5V \xC3\xA9"},  // euro sign, micro sign, e acute
        {"\x81", "\xEF\xBF\xBD"},                                // unassigned in the code page
        {"full width", "full width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(fieldText(c.field.data(), c.field.size()), c.text);
    }
    EXPECT_EQ(fieldText("abcdef", 3), "abc");  // never reads past the field
}

TEST(FieldText, OneLineTextBlanksControlCharacters) {
    EXPECT_EQ(oneLineText("drug\r\non\tnow"), "drug  on now");
}

}  // namespace
