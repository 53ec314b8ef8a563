/*
 * Checks the error-message lookup: messageFor copies a code's raw text into a buffer, and
 * abfErrorText turns it into the finished message with a file name or error number filled in. One
 * helper takes the codes from the library's own table and checks their range and uniqueness; the
 * other calls abfErrorText and hands back a string, so most tests reduce to comparing text and
 * result. The remaining tests cover unknown codes, cutting to small buffers and buffers that must
 * stay untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "abf_file.h"

namespace {

// The codes the message table holds, each once: 1 to 6, 1001 to 1037 but for 1007 and 1024,
// 2001 to 2033.
std::vector<AbfErrorCode> codesWithText() {
    std::vector<AbfErrorCode> codes(messageCodes().begin(), messageCodes().end());
    // Sorting a copy puts equal codes side by side, which is all adjacent_find can detect; the
    // caller still gets the codes in table order.
    std::vector<AbfErrorCode> sorted = codes;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.front(), 1);
    EXPECT_EQ(sorted.back(), 2033);
    return codes;
}

std::string errorText(AbfErrorCode code, const char* name, std::uint32_t length = 512,
                      int* result = nullptr) {
    // The extra byte lies beyond the length the function is told. The string is built up to the
    // first zero byte, so this helper needs a length of at least 2: with 0 or 1 the function
    // writes nothing, not even a terminator.
    std::vector<char> buffer(length + 1, '#');
    int r = abfErrorText(code, name, buffer.data(), length);
    if (result != nullptr) *result = r;
    return buffer.data();
}

TEST(Messages, EveryCodeHasItsText) {
    auto codes = codesWithText();
    EXPECT_EQ(codes.size(), 74u);
    for (AbfErrorCode code : codes) {
        SCOPED_TRACE(code);
        char text[512];
        EXPECT_GT(messageFor(code, text, sizeof text), 0u);
        int result = 0;
        std::string shown = errorText(code, "x.abf", 512, &result);
        EXPECT_EQ(result, 1);
        // This code's own text is the fallback sentence, so finding it there does not mean that a
        // text is absent.
        if (code != kAbfTextNoMessage) {
            EXPECT_EQ(shown.find("No message string"), std::string::npos);
        }
    }
}

TEST(Messages, TextsAsShown) {
    // A null name is shown as an empty one, as in "File '' has invalid parameters.", and a name is
    // ignored where the text has no place for it. Code 4 has a text, so its result is 1 although
    // it reads like the fallback.
    struct Case {
        AbfErrorCode code;
        const char* name;
        const char* expected;
    } cases[] = {
        {1004, "data/a.abf", "Cannot open file 'data/a.abf'."},
        {1011, "b.abf", "INTERNAL ERROR: File 'b.abf': episode out of range."},
        {1025, "c.abf", "No DOS file handles were available - too many files open."},
        {2001, "d.abf", "Error reading file header."},
        {2003, "d.abf", "Not a valid ABF file."},
        {1, nullptr, "Tag #    Time (s)  Episode  Comment"},
        {6, nullptr, "This version of ZOROduv is out of date."},
        {2013, "e.abf",
         "There is an error in the User List.\n\nConditioning trains must be enabled in order "
         "to vary this parameter."},
        {2022, "e.abf",
         "The User List contains invalid characters.\n\nValid characters are: "
         "0..9 E e + - ."},
        {2033, "e.abf",
         "The User List contains invalid characters.\n\nValid characters for "
         "binary values are: 0 1 ,"},
        {1005, nullptr, "File '' has invalid parameters."},
        {4, "f.abf", "INTERNAL ERROR: No message string assigned to error 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int result = 0;
        EXPECT_EQ(errorText(c.code, c.name, 512, &result), c.expected);
        EXPECT_EQ(result, 1);
    }
}

TEST(Messages, CodesWithoutTextGiveTheFallbackAndZero) {
    // 1007 and 1024 are gaps inside a range, 7, 1038 and 2034 lie just past the ends of the three
    // ranges, and the others are far outside.
    for (AbfErrorCode code : {1007, 1024, 0, -5, 1038, 2034, 7, 3000}) {
        SCOPED_TRACE(code);
        int result = 1;
        std::string text = errorText(code, "a.abf", 80, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(text, "INTERNAL ERROR: No message string assigned to error " +
                            std::to_string(code) + ".");
    }
}

TEST(Messages, LongTextsAreCutToTheBuffer) {
    // A name that a printf-style expansion would misread stays as it is.
    EXPECT_EQ(errorText(1004, "%d%s%n", 80), "Cannot open file '%d%s%n'.");
    // User-list texts are cut to 79 characters in an 80-character buffer.
    std::string cut = errorText(2014, nullptr, 80);
    // The length includes the terminator, so 80 bytes hold 79 characters.
    EXPECT_EQ(cut.size(), 79u);
    EXPECT_EQ(cut, std::string("There is an error in the User List.\n\nThe conditioning train "
                               "duration is too long.  Either reduce")
                       .substr(0, 79));
    // The file name is cut too, and so is the fallback.
    EXPECT_EQ(errorText(1004, "a-very-long-name.abf", 20), "Cannot open file 'a");
    EXPECT_EQ(errorText(1007, nullptr, 10), "INTERNAL ");
    EXPECT_EQ(errorText(1002, nullptr, 2), "I");
}

TEST(Messages, TinyBufferIsLeftAlone) {
    // The array carries its own terminator, so the comparison works even though the calls write
    // nothing.
    char buffer[4] = {'#', '#', '#', '\0'};
    EXPECT_EQ(abfErrorText(1004, "a.abf", buffer, 1), 0);
    EXPECT_EQ(abfErrorText(1004, "a.abf", buffer, 0), 0);
    EXPECT_STREQ(buffer, "###");
}

TEST(Messages, MessageForCopiesAndCounts) {
    char text[8];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(messageFor(3, text, sizeof text), 6u);
    EXPECT_STREQ(text, "<none>");
    // The count is of the characters copied, not of the full text: 8 bytes leave 7 and the
    // terminator.
    EXPECT_EQ(messageFor(1002, text, sizeof text), 7u);
    EXPECT_STREQ(text, "INTERNA");
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(messageFor(1007, text, sizeof text), 0u);
    // Unlike abfErrorText, messageFor has no fallback and leaves the buffer as it was.
    EXPECT_EQ(text[0], '#');
}

}  // namespace
